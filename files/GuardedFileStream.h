// The only way an outside sound file is read: a regular file opened without
// blocking, whose reads end as at the end of the file once a budget of bytes or
// time is spent or the caller asks to stop.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace vesk::tolvane
{
class GuardedFileStream final : public juce::InputStream
{
public:
    // The file opened for reading, or nothing when it is missing, unreadable or
    // not a regular file. Opening never waits (a FIFO swapped in cannot stall the
    // caller) and the kind is checked on the opened descriptor, so a file replaced
    // after an earlier check is still caught.
    static std::unique_ptr<GuardedFileStream> open (const juce::File& file);

    ~GuardedFileStream() override;

    // From now on reads end once `totalBytes` have been read since opening, once
    // `secondsFromNow` have passed, or as soon as `shouldStop` returns true.
    void limit (juce::int64 totalBytes, double secondsFromNow, std::function<bool()> shouldStop);

    // Moves the byte limit only (a decode that has earned more reading).
    void setByteBudget (juce::int64 totalBytes) noexcept { byteBudget = totalBytes; }

    // Reads show the four bytes at `offset` as `fourBytes` (a chunk id the decoder
    // is to pass over).
    void hide (juce::int64 offset, const char* fourBytes);

    // True once a limit has ended a read: what was decoded is not the whole sound.
    bool wasCut() const noexcept { return cut; }

    juce::int64 bytesRead() const noexcept { return readSoFar; }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destination, int maxBytesToRead) override;

private:
    GuardedFileStream (int fd, juce::int64 size);
    bool mayRead();

    int descriptor;
    juce::int64 length;
    juce::int64 position = 0;
    juce::int64 readSoFar = 0;
    juce::int64 byteBudget;
    juce::uint32 deadlineMs;
    std::function<bool()> stopRequested;
    bool cut = false;
    std::vector<std::pair<juce::int64, std::array<char, 4>>> hidden;

    JUCE_DECLARE_NON_COPYABLE (GuardedFileStream)
};
}
