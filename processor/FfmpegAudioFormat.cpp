/*
 * Decodes compressed sound files through FFmpeg and hands them to JUCE as float samples, at most
 * two channels wide. A Decoder pulls packets from the framework's stream and yields one decoded
 * frame per next(); FfmpegReader holds that frame in `pending`, together with its place in the
 * file, and copies out what a caller asks for. Decoding only runs forward, so a request for
 * samples before `pending` builds a new Decoder and starts again from the beginning. The reader's
 * open() has to succeed before any read, because it sets the rate, channel count and length.
 */
#include "processor/FfmpegAudioFormat.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

namespace vesk::tolvane
{
namespace
{
const char* const kFormatName = "FFmpeg compressed audio";

// The containers the three extensions stand for; anything else the probe finds
// (a WAV handed over as a bare stream, a video) is not ours to read.
bool isAcceptedContainer (const AVInputFormat* format)
{
    if (format == nullptr || format->name == nullptr)
        return false;

    // FFmpeg names its MP4 family demuxer with a comma-separated list of kinds, so only the start
    // of that name is compared.
    const juce::String name (format->name);
    return name == "mp3" || name == "caf" || name.startsWith ("mov,mp4,m4a");
}

constexpr int kIoBufferBytes = 32768;
constexpr int kHighestSampleRate = 768000;
constexpr int kMostChannelsKept = 2;

// A stream whose container gives no duration is measured by decoding, but never
// beyond what any caller reads: the loader's two minutes.
constexpr int kMostSecondsMeasured = 120;

// Packets the decoder refuses in a row before the rest of the file counts as lost.
constexpr int kMostBadPacketsInARow = 256;

// Scales a sample to -1..1 by its type's range: a byte of 128 gives 0 and a byte of 0 gives -1,
// while a 16-bit 16384 gives 0.5. The wide integers are scaled in double before being narrowed.
// Float and double samples pass unscaled and may lie outside that range.
template <typename Source>
float toFloat (Source value) noexcept
{
    if constexpr (std::is_same_v<Source, uint8_t>)
        return ((float) value - 128.0f) * (1.0f / 128.0f);
    else if constexpr (std::is_same_v<Source, int16_t>)
        return (float) value * (1.0f / 32768.0f);
    else if constexpr (std::is_same_v<Source, int32_t>)
        return (float) ((double) value * (1.0 / 2147483648.0));
    else if constexpr (std::is_same_v<Source, int64_t>)
        return (float) ((double) value * (1.0 / 9223372036854775808.0));
    else
        return (float) value;
}

// Planar frames keep one array per channel; packed ones interleave all channels in the first
// array. In a packed stereo frame, sample 3 of channel 1 is therefore element 3 * 2 + 1 = 7.
// `destination` must have room for nb_samples values.
template <typename Source>
void convertChannel (const AVFrame& frame, bool planar, int channel, int frameChannels, float* destination)
{
    const int frames = frame.nb_samples;

    if (planar)
    {
        const auto* source = reinterpret_cast<const Source*> (frame.extended_data[channel]);

        for (int i = 0; i < frames; ++i)
            destination[i] = toFloat (source[i]);
    }
    else
    {
        const auto* source = reinterpret_cast<const Source*> (frame.extended_data[0]) + channel;

        for (int i = 0; i < frames; ++i)
            destination[i] = toFloat (source[(size_t) i * (size_t) frameChannels]);
    }
}

// Reduces the format to its packed twin, so that one case serves both layouts. On false the
// destination has not been written, and the caller has to fill it.
bool convertFrameChannel (const AVFrame& frame, int channel, int frameChannels, float* destination)
{
    const auto format = (AVSampleFormat) frame.format;
    const bool planar = av_sample_fmt_is_planar (format) != 0;

    switch (av_get_packed_sample_fmt (format))
    {
        case AV_SAMPLE_FMT_U8:  convertChannel<uint8_t> (frame, planar, channel, frameChannels, destination); return true;
        case AV_SAMPLE_FMT_S16: convertChannel<int16_t> (frame, planar, channel, frameChannels, destination); return true;
        case AV_SAMPLE_FMT_S32: convertChannel<int32_t> (frame, planar, channel, frameChannels, destination); return true;
        case AV_SAMPLE_FMT_S64: convertChannel<int64_t> (frame, planar, channel, frameChannels, destination); return true;
        case AV_SAMPLE_FMT_FLT: convertChannel<float> (frame, planar, channel, frameChannels, destination); return true;
        case AV_SAMPLE_FMT_DBL: convertChannel<double> (frame, planar, channel, frameChannels, destination); return true;
        default: return false;
    }
}

// The FFmpeg side of one open stream: the demuxer over the framework's stream, the
// decoder and the scratch packet and frame. Made afresh to go back to the start.
class Decoder
{
public:
    explicit Decoder (juce::InputStream& source) : input (source) {}

    // Also cleans up after an open() that stopped halfway, since the FFmpeg free functions accept
    // null pointers. The container goes before the I/O context it reads through. With custom I/O,
    // closing it leaves that context to us, and the buffer is freed through `io` because FFmpeg
    // may have replaced the one allocated in open().
    ~Decoder()
    {
        av_frame_free (&frame);
        av_packet_free (&packet);
        avcodec_free_context (&codec);
        avformat_close_input (&container);

        if (io != nullptr)
            av_freep (&io->buffer);

        avio_context_free (&io);
    }

    bool open()
    {
        // Successive Decoders share one input stream, which the previous one left at some other
        // position.
        if (! input.setPosition (0))
            return false;

        auto* buffer = static_cast<unsigned char*> (av_malloc (kIoBufferBytes));

        if (buffer == nullptr)
            return false;

        io = avio_alloc_context (buffer, kIoBufferBytes, 0, this, &Decoder::readPacket, nullptr, &Decoder::seek);

        if (io == nullptr)
        {
            // No context owns the buffer yet, so the destructor could not find it.
            av_free (buffer);
            return false;
        }

        container = avformat_alloc_context();

        if (container == nullptr)
            return false;

        // Must be set before avformat_open_input, which gets no file name and can only read
        // through these callbacks.
        container->pb = io;
        container->flags |= AVFMT_FLAG_CUSTOM_IO;

        if (avformat_open_input (&container, nullptr, nullptr, nullptr) < 0)
            return false; // frees the context and leaves the pointer null

        if (! isAcceptedContainer (container->iformat) || avformat_find_stream_info (container, nullptr) < 0)
            return false;

        const AVCodec* decoderFound = nullptr;
        // Picks the stream and its decoder in one call; a file without audio gives a negative
        // index.
        streamIndex = av_find_best_stream (container, AVMEDIA_TYPE_AUDIO, -1, -1, &decoderFound, 0);

        if (streamIndex < 0 || decoderFound == nullptr)
            return false;

        codec = avcodec_alloc_context3 (decoderFound);

        if (codec == nullptr
            || avcodec_parameters_to_context (codec, container->streams[streamIndex]->codecpar) < 0
            || avcodec_open2 (codec, decoderFound, nullptr) < 0)
            return false;

        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet != nullptr && frame != nullptr;
    }

    // Both need an open() that succeeded: `codec` is null before that.
    int sampleRate() const { return codec->sample_rate; }
    int channels() const { return codec->ch_layout.nb_channels; }

    // The stream's length in frames at its own rate from the container, or -1
    // when the container does not say. The decoder drops the encoder's lead-in
    // (an mp3's start time), so that part is not counted.
    juce::int64 statedLength() const
    {
        const auto* stream = container->streams[streamIndex];
        const AVRational perFrame { 1, sampleRate() };

        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        {
            // With a time base of 1/44100, a duration of 441000 and a start of 1105, the result at
            // 44100 Hz is 439895 frames. A negative start counts as 0, and the min keeps the
            // length from falling below 0.
            const auto leadIn = stream->start_time != AV_NOPTS_VALUE ? std::max<int64_t> (stream->start_time, 0) : 0;
            return av_rescale_q (stream->duration - std::min (leadIn, stream->duration), stream->time_base, perFrame);
        }

        if (container->duration != AV_NOPTS_VALUE && container->duration > 0)
        {
            // The container counts in units of 1/AV_TIME_BASE, a microsecond: 10000000 at 48000 Hz
            // is 480000 frames.
            const auto leadIn = container->start_time != AV_NOPTS_VALUE ? std::max<int64_t> (container->start_time, 0) : 0;
            return av_rescale_q (container->duration - std::min (leadIn, container->duration), AVRational { 1, AV_TIME_BASE }, perFrame);
        }

        return -1;
    }

    // The next decoded frame, or null at the end of the stream (or where the rest
    // of it cannot be decoded). Valid until the next call.
    const AVFrame* next()
    {
        av_frame_unref (frame);
        int badPackets = 0;

        // Asks the decoder for a frame first and feeds it a packet only when it reports EAGAIN, as
        // one packet may yield several frames or none.
        for (;;)
        {
            const int received = avcodec_receive_frame (codec, frame);

            if (received == 0)
            {
                if (frame->nb_samples > 0)
                    return frame;

                av_frame_unref (frame);
                continue;
            }

            // Any other error ends the stream, and so does EAGAIN once draining, since no packet
            // is left to feed.
            if (received != AVERROR (EAGAIN) || draining)
                return nullptr;

            if (av_read_frame (container, packet) < 0)
            {
                // The null packet tells the decoder that the input is over, so that it gives out
                // the frames it still holds back.
                draining = true;
                avcodec_send_packet (codec, nullptr);
                continue;
            }

            // Packets of other streams, such as cover art, still hold a reference that must be
            // released before the next read.
            if (packet->stream_index != streamIndex)
            {
                av_packet_unref (packet);
                continue;
            }

            const int sent = avcodec_send_packet (codec, packet);
            av_packet_unref (packet);

            // A refused packet is skipped and decoding goes on with the next one. An accepted
            // packet sets the count back to 0, so only an unbroken run of 256 within one call
            // gives up.
            if (sent < 0 && sent != AVERROR (EAGAIN))
            {
                if (++badPackets >= kMostBadPacketsInARow)
                    return nullptr;
            }
            else
            {
                badPackets = 0;
            }
        }
    }

private:
    static int readPacket (void* opaque, uint8_t* destination, int size)
    {
        auto& self = *static_cast<Decoder*> (opaque);
        const int got = self.input.read (destination, size);
        // FFmpeg expects AVERROR_EOF at the end of the data, where the framework's stream returns
        // 0.
        return got > 0 ? got : AVERROR_EOF;
    }

    static int64_t seek (void* opaque, int64_t offset, int whence)
    {
        auto& stream = static_cast<Decoder*> (opaque)->input;
        const auto length = stream.getTotalLength();

        // AVSEEK_FORCE is a flag added to the mode and is masked off first. AVSEEK_SIZE only asks
        // for the length and must not move the stream.
        switch (whence & ~AVSEEK_FORCE)
        {
            case AVSEEK_SIZE: return length >= 0 ? length : -1;
            case SEEK_SET: break;
            case SEEK_CUR: offset += stream.getPosition(); break;
            case SEEK_END:
                if (length < 0)
                    return -1;
                offset += length;
                break;
            default: return -1;
        }

        if (offset < 0 || ! stream.setPosition (offset))
            return -1;

        return stream.getPosition();
    }

    juce::InputStream& input;
    AVIOContext* io = nullptr;
    AVFormatContext* container = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;
    // Stays set once the input has ended, which is why going back takes a new Decoder.
    bool draining = false;
};

class FfmpegReader final : public juce::AudioFormatReader
{
public:
    // The base class takes ownership of `source`. The float flag makes callers treat the int
    // buffers of readSamples as float.
    explicit FfmpegReader (juce::InputStream* source) : juce::AudioFormatReader (source, kFormatName)
    {
        usesFloatingPointData = true;
        bitsPerSample = 32;
    }

    bool open()
    {
        if (! restart())
            return false;

        const int rate = decoder->sampleRate();
        const int fileChannels = decoder->channels();

        if (rate <= 0 || rate > kHighestSampleRate || fileChannels <= 0)
            return false;

        sampleRate = rate;
        numChannels = (unsigned int) std::min (fileChannels, kMostChannelsKept);
        lengthInSamples = decoder->statedLength();

        // Measuring uses up the decoder, so it is restarted before the first read.
        if (lengthInSamples <= 0)
        {
            lengthInSamples = measureByDecoding();

            if (lengthInSamples <= 0 || ! restart())
                return false;
        }

        return true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Zeroes the part of the request beyond the file's length and shortens `numSamples` to
        // what remains.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                           startSampleInFile, numSamples, lengthInSamples);

        if (startSampleInFile < pendingStart && ! restart())
            return false;

        // With 1152 frames pending from 1000 on, a request for 2000 samples from 1500 drops 500,
        // copies 652 and goes on at 2152 with 1348 still to fill. A request further ahead decodes
        // and drops whole frames until it is reached.
        while (numSamples > 0)
        {
            const auto pendingEnd = pendingStart + pendingFrames();

            if (startSampleInFile >= pendingEnd)
            {
                dropPending (pendingFrames());

                if (! decodeMore())
                {
                    // The container promised more than the decoder gives: silence.
                    clearDestination (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
                    return true;
                }

                continue;
            }

            dropPending ((int) (startSampleInFile - pendingStart));
            const int count = std::min (numSamples, pendingFrames());

            // Destinations beyond the file's channels repeat its last one, so a mono file fills
            // both sides of a stereo buffer. Null destinations are skipped.
            for (int channel = 0; channel < numDestChannels; ++channel)
                if (auto* destination = reinterpret_cast<float*> (destChannels[channel]))
                    std::copy_n (pending[(size_t) std::min (channel, (int) numChannels - 1)].begin() + pendingOffset,
                                 count, destination + startOffsetInDestBuffer);

            startOffsetInDestBuffer += count;
            startSampleInFile += count;
            numSamples -= count;
        }

        return true;
    }

private:
    int pendingFrames() const { return (int) pending[0].size() - pendingOffset; }

    // Both move together, because `pendingStart` is the file index of the frame at
    // `pendingOffset`.
    void dropPending (int frames)
    {
        pendingOffset += frames;
        pendingStart += frames;
    }

    static void clearDestination (int* const* destChannels, int numDestChannels, int offset, int numSamples)
    {
        for (int channel = 0; channel < numDestChannels; ++channel)
            if (auto* destination = reinterpret_cast<float*> (destChannels[channel]))
                std::fill_n (destination + offset, numSamples, 0.0f);
    }

    // Decodes the next frame into `pending`, which is empty when this is called.
    bool decodeMore()
    {
        if (decoder == nullptr)
            return false;

        const AVFrame* frame = decoder->next();

        if (frame == nullptr)
            return false;

        const int frameChannels = frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : decoder->channels();
        // `pendingStart` is left alone: the caller dropped the whole previous frame, so it already
        // names this one's first sample.
        pendingOffset = 0;

        for (int channel = 0; channel < (int) numChannels; ++channel)
        {
            auto& destination = pending[(size_t) channel];
            destination.resize ((size_t) frame->nb_samples);

            // A frame narrower than the stream repeats its last channel.
            const int source = std::min (channel, frameChannels - 1);

            if (source < 0 || ! convertFrameChannel (*frame, source, frameChannels, destination.data()))
                std::fill (destination.begin(), destination.end(), 0.0f);

            // A NaN or an infinity from a damaged file becomes silence here, before it can reach a
            // caller.
            for (auto& value : destination)
                if (! std::isfinite (value))
                    value = 0.0f;
        }

        return true;
    }

    juce::int64 measureByDecoding()
    {
        // At 44100 Hz this is 5292000 frames. The last frame decoded may run past it, hence the
        // min on return.
        const auto most = (juce::int64) sampleRate * kMostSecondsMeasured;
        juce::int64 frames = 0;

        while (frames < most)
        {
            const AVFrame* frame = decoder->next();

            if (frame == nullptr)
                break;

            frames += frame->nb_samples;
        }

        return std::min (frames, most);
    }

    bool restart()
    {
        // The old Decoder goes first, as both would read from the same stream. If opening fails,
        // `decoder` stays null, which decodeMore() checks for.
        decoder.reset();
        auto fresh = std::make_unique<Decoder> (*input);

        if (! fresh->open())
            return false;

        decoder = std::move (fresh);
        pending[0].clear();
        pending[1].clear();
        pendingOffset = 0;
        pendingStart = 0;
        return true;
    }

    std::unique_ptr<Decoder> decoder;
    std::array<std::vector<float>, kMostChannelsKept> pending; // decoded, not yet handed out
    int pendingOffset = 0; // first frame of `pending` not yet handed out
    juce::int64 pendingStart = 0; // its frame index in the file
};
}

// The log level is global to FFmpeg, so this quiets its other users in the process too.
FfmpegAudioFormat::FfmpegAudioFormat() : juce::AudioFormat (kFormatName, juce::StringArray (".mp3", ".m4a", ".caf"))
{
    // Damaged files are ordinary here; the decoders' complaints would only fill the console.
    av_log_set_level (AV_LOG_QUIET);
}

juce::AudioFormatReader* FfmpegAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<FfmpegReader> (sourceStream);

    if (reader->open())
        return reader.release();

    // The reader would delete its input when it goes out of scope; clearing the pointer leaves the
    // stream with the caller.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

void registerSoundFileFormats (juce::AudioFormatManager& formats)
{
    formats.registerBasicFormats();
    // The manager takes ownership of the format; false means that it does not become the default
    // one.
    formats.registerFormat (new FfmpegAudioFormat(), false);
}
}
