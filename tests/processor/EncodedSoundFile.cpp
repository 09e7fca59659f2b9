/*
 * Encodes a generated signal into a sound file through FFmpeg. The writer sets up container,
 * stream and encoder, then fills one frame at a time from the signal callback, converts each value
 * to the encoder's sample format and drains the finished packets into the container. A last drain
 * without a frame flushes what the encoder held back, and only then is the trailer written. All
 * FFmpeg objects hang on one owner, so each early return releases whatever had been made by then.
 */
#include "tests/processor/EncodedSoundFile.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vesk::test
{
namespace
{
// Owns everything but the stream, which belongs to the container and goes with it. The pointers
// start as null so that destruction works after a failure at any step.
struct Output
{
    AVFormatContext* container = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVStream* stream = nullptr;

    ~Output()
    {
        av_packet_free (&packet);
        av_frame_free (&frame);
        avcodec_free_context (&codec);

        if (container != nullptr)
        {
            // The file handle is stored inside the container, so it must be closed before the
            // container is freed.
            avio_closep (&container->pb);
            avformat_free_context (container);
        }
    }

    // Sends one frame, or null to flush, then collects packets until the encoder wants more input
    // (EAGAIN) or has nothing left (EOF). Both count as success, since an encoder may take several
    // frames before it gives a packet.
    bool drain (bool flushing)
    {
        if (avcodec_send_frame (codec, flushing ? nullptr : frame) < 0)
            return false;

        for (;;)
        {
            const int got = avcodec_receive_packet (codec, packet);

            if (got == AVERROR (EAGAIN) || got == AVERROR_EOF)
                return true;

            if (got < 0)
                return false;

            // Writing the header may change the stream's time base, so the encoder's timestamps
            // are converted for each packet.
            av_packet_rescale_ts (packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;

            if (av_interleaved_write_frame (container, packet) < 0)
                return false;
        }
    }
};

void store (AVFrame& frame, int channel, int index, float value)
{
    // Keeps the integer conversions in range: 1.5 would become 49151, too large for 16 bits.
    value = std::clamp (value, -1.0f, 1.0f);
    const int channels = frame.ch_layout.nb_channels;
    const auto format = (AVSampleFormat) frame.format;
    const bool planar = av_sample_fmt_is_planar (format) != 0;
    // Planar formats have one plane per channel, packed ones interleave all in plane 0: in stereo,
    // frame 3 of channel 1 lies at 3 * 2 + 1 = 7.
    const size_t at = planar ? (size_t) index : (size_t) index * (size_t) channels + (size_t) channel;
    auto* plane = frame.extended_data[planar ? channel : 0];

    switch (av_get_packed_sample_fmt (format))
    {
        case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*> (plane)[at] = (int16_t) std::lround (value * 32767.0f); break;
        // Scaled in double because float rounds 2147483647 up to 2147483648, which overflows 32
        // bits at full level.
        case AV_SAMPLE_FMT_S32: reinterpret_cast<int32_t*> (plane)[at] = (int32_t) std::lround ((double) value * 2147483647.0); break;
        case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*> (plane)[at] = value; break;
        default: break;
    }
}
}

bool writeEncodedFile (const juce::File& file, Encoding encoding, int sampleRate, int channels,
                       int frames, const std::function<float (int, int)>& signal)
{
    const char* muxer = encoding == Encoding::mp3 ? "mp3" : encoding == Encoding::m4a ? "ipod" : "caf";
    const AVCodecID codecId = encoding == Encoding::mp3 ? AV_CODEC_ID_MP3
                            : encoding == Encoding::m4a ? AV_CODEC_ID_AAC
                                                        : AV_CODEC_ID_PCM_S16LE;
    const auto path = file.getFullPathName();

    Output out;

    if (avformat_alloc_output_context2 (&out.container, nullptr, muxer, path.toRawUTF8()) < 0)
        return false;

    const AVCodec* encoder = avcodec_find_encoder (codecId);

    if (encoder == nullptr)
        return false;

    out.stream = avformat_new_stream (out.container, nullptr);
    out.codec = avcodec_alloc_context3 (encoder);

    if (out.stream == nullptr || out.codec == nullptr)
        return false;

    out.codec->sample_rate = sampleRate;
    av_channel_layout_default (&out.codec->ch_layout, channels);
    // Takes the first format the encoder lists, which may be planar or packed; store() handles the
    // layout.
    out.codec->sample_fmt = encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    out.codec->bit_rate = 192000;
    out.codec->time_base = AVRational { 1, sampleRate };

    // Some containers keep the codec's header data in their own header. The flag only works if set
    // before the encoder is opened.
    if ((out.container->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        out.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // The parameters are copied after opening, when the encoder has filled in its header data and
    // frame size.
    if (avcodec_open2 (out.codec, encoder, nullptr) < 0
        || avcodec_parameters_from_context (out.stream->codecpar, out.codec) < 0)
        return false;

    out.stream->time_base = AVRational { 1, sampleRate };

    if (avio_open (&out.container->pb, path.toRawUTF8(), AVIO_FLAG_WRITE) < 0
        || avformat_write_header (out.container, nullptr) < 0)
        return false;

    // PCM encoders report a frame size of 0 as they take any length, so 1024 is used. 2500 frames
    // then go out as 1024, 1024 and 452.
    const int frameSize = out.codec->frame_size > 0 ? out.codec->frame_size : 1024;
    out.frame = av_frame_alloc();
    out.packet = av_packet_alloc();

    if (out.frame == nullptr || out.packet == nullptr)
        return false;

    for (int start = 0; start < frames; start += frameSize)
    {
        const int count = std::min (frameSize, frames - start);
        // The encoder may still refer to the last buffer, so each round drops it and gets a new
        // one. This also resets the fields, which must be set again before av_frame_get_buffer can
        // size the buffer.
        av_frame_unref (out.frame);
        out.frame->nb_samples = count;
        out.frame->format = out.codec->sample_fmt;
        out.frame->sample_rate = sampleRate;
        av_channel_layout_copy (&out.frame->ch_layout, &out.codec->ch_layout);

        if (av_frame_get_buffer (out.frame, 0) < 0)
            return false;

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < count; ++i)
                store (*out.frame, channel, i, signal (channel, start + i));

        // With a time base of one tick per sample, the timestamp is simply the index of the first
        // frame.
        out.frame->pts = start;

        if (! out.drain (false))
            return false;
    }

    return out.drain (true) && av_write_trailer (out.container) == 0;
}
}
