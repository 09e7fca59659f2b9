#include "engine/SampleLoader.h"

#include "engine/SoundFileChecks.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::tolvane
{
namespace
{
constexpr double kMaximumSeconds = 120.0;

// A file stream that only ever opens a regular file: opening is non-blocking (so a
// FIFO cannot stall the caller) and the kind is checked on the opened descriptor,
// so a file swapped after the first check is still caught.
class RegularFileStream final : public juce::InputStream
{
public:
    static std::unique_ptr<juce::InputStream> open (const juce::File& file)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            return {};

        struct stat info {};

        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            return {};
        }

        return std::unique_ptr<juce::InputStream> (new RegularFileStream (fd, (juce::int64) info.st_size));
    }

    ~RegularFileStream() override { ::close (descriptor); }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = std::max<juce::int64> (0, newPosition);
        return true;
    }

    int read (void* destination, int maxBytesToRead) override
    {
        if (maxBytesToRead <= 0)
            return 0;

        auto* bytes = static_cast<char*> (destination);
        int total = 0;

        while (total < maxBytesToRead)
        {
            const auto got = ::pread (descriptor, bytes + total, (size_t) (maxBytesToRead - total), (off_t) position);

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
                break;

            total += (int) got;
            position += got;
        }

        return total;
    }

private:
    RegularFileStream (int fd, juce::int64 size) : descriptor (fd), length (size) {}

    int descriptor;
    juce::int64 length;
    juce::int64 position = 0;
};

// The same search as the format manager's own (formats whose extension matches, in
// registration order), but every stream comes from RegularFileStream.
std::unique_ptr<juce::AudioFormatReader> createReader (const juce::File& file, juce::AudioFormatManager& formats)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);

        if (! format->canHandleFile (file))
            continue;

        if (auto stream = RegularFileStream::open (file))
            if (auto* reader = format->createReaderFor (stream.release(), true))
                return std::unique_ptr<juce::AudioFormatReader> (reader);
    }

    return {};
}

void replaceNonFiniteWithSilence (juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        auto* samples = audio.getWritePointer (channel);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

std::shared_ptr<const Sample> load (const juce::File& file, juce::AudioFormatManager& formats)
{
    if (! isRegularFile (file))
        return {};

    const auto reader = createReader (file, formats);

    if (reader == nullptr)
        return {};

    // The header is untrusted: its rate and length decide how much is allocated.
    const double rate = reader->sampleRate;

    if (! hasUsableHeader (*reader))
        return {};

    const auto maximumFrames = static_cast<juce::int64> (rate * kMaximumSeconds);
    const auto frames = std::min<juce::int64> (reader->lengthInSamples, maximumFrames);

    if (frames <= 0)
        return {};

    const int channels = reader->numChannels >= 2 ? 2 : 1;

    auto sample = std::make_shared<Sample>();
    sample->audio.setSize (channels, (int) frames);

    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::clear (sample->audio.getWritePointer (channel), (int) frames);

    if (! reader->read (&sample->audio, 0, (int) frames, 0, true, true))
        return {};

    replaceNonFiniteWithSilence (sample->audio);

    sample->sampleRate = rate;
    sample->name = file.getFileNameWithoutExtension();
    sample->path = file.getFullPathName();
    sample->computeOverview();
    return sample;
}
}

std::shared_ptr<const Sample> loadSampleFile (const juce::File& file, juce::AudioFormatManager& formats)
{
    try
    {
        return load (file, formats);
    }
    catch (const std::bad_alloc&)
    {
        // Even a capped sound can be more than the machine has to spare.
        return {};
    }
}
}
