// AVI frames through FFmpeg: the AVI demuxer opens the file (never any other format, and only
// through the file protocol, so a path is never taken for a URL), the stream's decoder gives
// frames in presentation order, and swscale stretches each one into the picture.
//
// Frames are counted as the decoder hands them out, so a frame index is a position in the
// stream whatever its timestamps say; an earlier index rewinds to the start and decodes
// forward again, which only happens when an animation loops. The libraries are opened at the
// first AVI (late_library.h).
#include "engine/platform/codecs.h"
#include "engine/platform/codecs/late_library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <climits>
#include <vector>

namespace plat {

constexpr int kAviMaxSide = 16384;

namespace {

struct FfmpegCalls {
    decltype(&::av_log_set_level) av_log_set_level;
    decltype(&::av_dict_set) av_dict_set;
    decltype(&::av_dict_free) av_dict_free;
    decltype(&::av_rescale_q) av_rescale_q;
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_frame_unref) av_frame_unref;
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_packet_unref) av_packet_unref;
    decltype(&::avcodec_find_decoder) avcodec_find_decoder;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_send_packet) avcodec_send_packet;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame;
    decltype(&::avcodec_flush_buffers) avcodec_flush_buffers;
    decltype(&::av_find_input_format) av_find_input_format;
    decltype(&::avformat_open_input) avformat_open_input;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info;
    decltype(&::avformat_close_input) avformat_close_input;
    decltype(&::av_read_frame) av_read_frame;
    decltype(&::av_seek_frame) av_seek_frame;
    decltype(&::sws_getCachedContext) sws_getCachedContext;
    decltype(&::sws_scale) sws_scale;
    decltype(&::sws_freeContext) sws_freeContext;
};

// The four libraries' calls, opened once; null when that failed.
const FfmpegCalls* Ffmpeg()
{
    static FfmpegCalls calls;
    static const bool ready = [] {
        const char* what = "AVI animations";
        void* util = OpenLateLibrary(VANTREX_AVUTIL_SONAME, what);
        void* codec = util ? OpenLateLibrary(VANTREX_AVCODEC_SONAME, what) : nullptr;
        void* format = codec ? OpenLateLibrary(VANTREX_AVFORMAT_SONAME, what) : nullptr;
        void* scale = format ? OpenLateLibrary(VANTREX_SWSCALE_SONAME, what) : nullptr;
        return scale && LATE_BIND(util, calls, av_log_set_level) &&
               LATE_BIND(util, calls, av_dict_set) &&
               LATE_BIND(util, calls, av_dict_free) &&
               LATE_BIND(util, calls, av_rescale_q) &&
               LATE_BIND(util, calls, av_frame_alloc) &&
               LATE_BIND(util, calls, av_frame_free) &&
               LATE_BIND(util, calls, av_frame_unref) &&
               LATE_BIND(codec, calls, av_packet_alloc) &&
               LATE_BIND(codec, calls, av_packet_free) &&
               LATE_BIND(codec, calls, av_packet_unref) &&
               LATE_BIND(codec, calls, avcodec_find_decoder) &&
               LATE_BIND(codec, calls, avcodec_alloc_context3) &&
               LATE_BIND(codec, calls, avcodec_free_context) &&
               LATE_BIND(codec, calls, avcodec_parameters_to_context) &&
               LATE_BIND(codec, calls, avcodec_open2) &&
               LATE_BIND(codec, calls, avcodec_send_packet) &&
               LATE_BIND(codec, calls, avcodec_receive_frame) &&
               LATE_BIND(codec, calls, avcodec_flush_buffers) &&
               LATE_BIND(format, calls, av_find_input_format) &&
               LATE_BIND(format, calls, avformat_open_input) &&
               LATE_BIND(format, calls, avformat_find_stream_info) &&
               LATE_BIND(format, calls, avformat_close_input) &&
               LATE_BIND(format, calls, av_read_frame) &&
               LATE_BIND(format, calls, av_seek_frame) &&
               LATE_BIND(scale, calls, sws_getCachedContext) &&
               LATE_BIND(scale, calls, sws_scale) &&
               LATE_BIND(scale, calls, sws_freeContext);
    }();
    return ready ? &calls : nullptr;
}

}  // namespace

struct AviVideo {
    const FfmpegCalls* ff = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    AviInfo info = {};
    int pictureWidth = 0, pictureHeight = 0;
    std::vector<uint32_t> picture;
    int decoded = 0;            // frames the decoder has handed out since the start
    bool flushed = false;       // the end of the file was reached and the decoder drained
    int shown = -1;             // the frame in picture, -1 none
};

void CloseAviVideo(AviVideo* video)
{
    if (!video)
        return;
    const FfmpegCalls* ff = video->ff;
    ff->sws_freeContext(video->scaler);
    ff->av_frame_free(&video->frame);
    ff->av_packet_free(&video->packet);
    ff->avcodec_free_context(&video->codec);
    ff->avformat_close_input(&video->format);
    delete video;
}

static bool OpenStream(AviVideo* v, const std::string& path)
{
    const FfmpegCalls* ff = v->ff;
    // FFmpeg reports damaged files on stderr; the engine shows nothing of the kind.
    ff->av_log_set_level(AV_LOG_QUIET);
    AVDictionary* options = nullptr;
    ff->av_dict_set(&options, "protocol_whitelist", "file", 0);
    std::string url = "file:" + path;
    int opened = ff->avformat_open_input(&v->format, url.c_str(), ff->av_find_input_format("avi"),
                                         &options);
    ff->av_dict_free(&options);
    if (opened < 0)
        return false;
    if (ff->avformat_find_stream_info(v->format, nullptr) < 0)
        return false;
    // The first video stream, as the AVI file lists them.
    const AVCodec* decoder = nullptr;
    for (unsigned i = 0; i < v->format->nb_streams; i++) {
        if (v->format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            v->stream = int(i);
            decoder = ff->avcodec_find_decoder(v->format->streams[i]->codecpar->codec_id);
            break;
        }
    }
    if (!decoder)
        return false;
    for (unsigned i = 0; i < v->format->nb_streams; i++)
        if (int(i) != v->stream)
            v->format->streams[i]->discard = AVDISCARD_ALL;
    const AVStream* stream = v->format->streams[v->stream];
    v->codec = ff->avcodec_alloc_context3(decoder);
    if (!v->codec || ff->avcodec_parameters_to_context(v->codec, stream->codecpar) < 0)
        return false;
    v->codec->thread_count = 1;     // frames come out as soon as their packet goes in
    return ff->avcodec_open2(v->codec, decoder, nullptr) >= 0;
}

AviVideo* OpenAviVideo(const std::string& path, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || pictureWidth > kAviMaxSide ||
        pictureHeight > kAviMaxSide)
        return nullptr;
    const FfmpegCalls* ff = Ffmpeg();
    if (!ff)
        return nullptr;
    AviVideo* v = new AviVideo;
    v->ff = ff;
    if (!OpenStream(v, path)) {
        CloseAviVideo(v);
        return nullptr;
    }
    const AVStream* stream = v->format->streams[v->stream];
    int width = stream->codecpar->width, height = stream->codecpar->height;
    int64_t frames = stream->nb_frames;
    if (width <= 0 || height <= 0 || width > kAviMaxSide || height > kAviMaxSide ||
        frames <= 0 || stream->time_base.num <= 0 || stream->time_base.den <= 0) {
        CloseAviVideo(v);
        return nullptr;
    }
    if (frames > INT_MAX)
        frames = INT_MAX;
    // The time of the frame after the last, shared out evenly; never 0, since the animation
    // divides by it.
    int64_t total = ff->av_rescale_q(frames, stream->time_base, AVRational{1, 1000});
    int64_t perFrame = total / frames;
    if (perFrame < 1)
        perFrame = 1;
    if (perFrame > INT_MAX)
        perFrame = INT_MAX;
    v->info = {width, height, int(frames), uint32_t(perFrame)};

    v->packet = ff->av_packet_alloc();
    v->frame = ff->av_frame_alloc();
    if (!v->packet || !v->frame) {
        CloseAviVideo(v);
        return nullptr;
    }
    v->pictureWidth = pictureWidth;
    v->pictureHeight = pictureHeight;
    v->picture.assign(size_t(pictureWidth) * pictureHeight, 0xFF000000u);
    return v;
}

const AviInfo& AviVideoInfo(const AviVideo* video)
{
    return video->info;
}

// The next frame in presentation order into video->frame. False at the end of the stream or
// on an error the decoder cannot get past.
static bool NextFrame(AviVideo* v)
{
    const FfmpegCalls* ff = v->ff;
    for (;;) {
        int got = ff->avcodec_receive_frame(v->codec, v->frame);
        if (got == 0)
            return true;
        if (got != AVERROR(EAGAIN) || v->flushed)
            return false;
        int read = ff->av_read_frame(v->format, v->packet);
        if (read < 0) {
            ff->avcodec_send_packet(v->codec, nullptr);     // drain what the decoder holds
            v->flushed = true;
            continue;
        }
        if (v->packet->stream_index == v->stream) {
            // A packet the decoder refuses (damage) is dropped; the next may decode.
            int sent = ff->avcodec_send_packet(v->codec, v->packet);
            (void)sent;
        }
        ff->av_packet_unref(v->packet);
    }
}

static bool Rewind(AviVideo* v)
{
    const FfmpegCalls* ff = v->ff;
    const AVStream* stream = v->format->streams[v->stream];
    int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    if (ff->av_seek_frame(v->format, v->stream, start, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    ff->avcodec_flush_buffers(v->codec);
    v->decoded = 0;
    v->flushed = false;
    return true;
}

static void Stretch(AviVideo* v)
{
    const FfmpegCalls* ff = v->ff;
    const AVFrame* f = v->frame;
    if (f->width <= 0 || f->height <= 0 || f->width > kAviMaxSide || f->height > kAviMaxSide)
        return;
    v->scaler = ff->sws_getCachedContext(v->scaler, f->width, f->height, AVPixelFormat(f->format),
                                         v->pictureWidth, v->pictureHeight, AV_PIX_FMT_BGRA,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!v->scaler)
        return;
    // BGRA bytes are the little-endian 0xAARRGGBB words of the picture, rows top down.
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(v->picture.data()), nullptr, nullptr, nullptr};
    int strides[4] = {v->pictureWidth * 4, 0, 0, 0};
    ff->sws_scale(v->scaler, f->data, f->linesize, 0, f->height, planes, strides);
}

const uint32_t* AviReadFrame(AviVideo* v, int index)
{
    const FfmpegCalls* ff = v->ff;
    if (index < 0 || index == v->shown)
        return v->picture.data();
    if (index < v->decoded && !Rewind(v))
        return v->picture.data();
    while (v->decoded <= index) {
        if (!NextFrame(v))
            break;
        if (v->decoded == index) {
            Stretch(v);
            v->shown = index;
        }
        v->decoded++;
        ff->av_frame_unref(v->frame);
    }
    return v->picture.data();
}

}  // namespace plat
