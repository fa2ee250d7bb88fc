#include "platform/audiolib/formats/FfmpegLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace audiolib {

namespace {

std::unique_ptr<FfmpegLibrary> Load()
{
    // Never closed: decoders may live until the end of the run.
    void* const avutil = dlopen("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* const avcodec = dlopen("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* const avformat = dlopen("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    if (!avutil || !avcodec || !avformat)
        return nullptr;
    auto library = std::make_unique<FfmpegLibrary>();
    bool complete = true;
#define QUORIX_FFMPEG_RESOLVE(from, function)                                        \
    library->function = reinterpret_cast<decltype(&::function)>(dlsym(from, #function)); \
    complete = complete && library->function;
    QUORIX_FFMPEG_FUNCTIONS(QUORIX_FFMPEG_RESOLVE)
#undef QUORIX_FFMPEG_RESOLVE
    if (!complete)
        return nullptr;
    // Broken files are reported through the error codes, not on the terminal.
    library->av_log_set_level(AV_LOG_QUIET);
    return library;
}

}  // namespace

const FfmpegLibrary* GetFfmpegLibrary()
{
    static const std::unique_ptr<FfmpegLibrary> library = Load();
    return library.get();
}

}  // namespace audiolib
