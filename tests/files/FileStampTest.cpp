// When a file's stamp can tell its later versions from the one read now.
#include "files/FileStamp.h"

#include <gtest/gtest.h>

namespace
{
namespace file_stamp_test
{
using vesk::tolvane::FileStamp;
using vesk::tolvane::tellsLaterVersionsApart;

TEST (FileStamp, AChangeTimeInWholeSecondsTellsLaterVersionsApartOnlyOnceItLiesWellBeforeTheRead)
{
    constexpr juce::int64 read = 1'800'000'000;

    // A fraction of a second is enough to tell versions apart, even ahead of the read. With zero
    // nanoseconds the change must lie at least three seconds back: read - 3 tells, read - 2 does
    // not, nor does a time after the read.
    const struct
    {
        const char* what;
        juce::int64 seconds, nanoseconds;
        bool tells;
    } cases[] {
        { "a fraction, in the second of the read", read, 250'000'000, true },
        { "a fraction, ahead of the read", read + 5, 1, true },
        { "whole, in the second of the read", read, 0, false },
        { "whole, a second before", read - 1, 0, false },
        { "whole, two seconds before", read - 2, 0, false },
        { "whole, three seconds before", read - 3, 0, true },
        { "whole, a day before", read - 86'400, 0, true },
        { "whole, ahead of the read (another machine's clock)", read + 30, 0, false },
    };

    for (const auto& c : cases)
    {
        // The first three fields are the same in every case, so only the change time can decide
        // the answer.
        const FileStamp stamp { 1, 2, 3, c.seconds, c.nanoseconds };
        EXPECT_EQ (tellsLaterVersionsApart (stamp, read), c.tells) << c.what;
    }
}
}
}
