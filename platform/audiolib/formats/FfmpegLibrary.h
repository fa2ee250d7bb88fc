#pragma once
// FFmpeg's format, codec and utility libraries, opened on the first WMA file
// instead of at start: they and the libraries they pull in (some seventy)
// would cost every start of the player about 12 MB and a third of its
// start-up time, for a format most users never play.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

namespace audiolib {

// The functions the WMA source calls: (library, function).
#define QUORIX_FFMPEG_FUNCTIONS(X)            \
    X(avutil, av_log_set_level)               \
    X(avutil, av_malloc)                      \
    X(avutil, av_free)                        \
    X(avutil, av_freep)                       \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_rescale)                     \
    X(avutil, av_rescale_q)                   \
    X(avutil, av_sample_fmt_is_planar)        \
    X(avutil, av_get_packed_sample_fmt)       \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avcodec, avcodec_find_decoder)          \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_send_packet)           \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_flush_buffers)         \
    X(avformat, avio_alloc_context)           \
    X(avformat, avio_context_free)            \
    X(avformat, avformat_alloc_context)       \
    X(avformat, av_find_input_format)         \
    X(avformat, avformat_open_input)          \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_read_frame)                \
    X(avformat, av_seek_frame)                \
    X(avformat, avformat_close_input)

struct FfmpegLibrary {
#define QUORIX_FFMPEG_POINTER(library, function) decltype(&::function) function;
    QUORIX_FFMPEG_FUNCTIONS(QUORIX_FFMPEG_POINTER)
#undef QUORIX_FFMPEG_POINTER
};

// The libraries of the major versions we were built against, opened once and
// kept for the rest of the run; null when one of them or one function is
// missing. Safe from any thread.
const FfmpegLibrary* GetFfmpegLibrary();

}  // namespace audiolib
