#include "audio/Mp3FrameScan.h"

#include <mpg123.h>

#include <memory>

bool ScanMp3Frames(const CString& path, Mp3FrameScan& scan)
{
    int error = MPG123_OK;
    const std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &error), mpg123_delete);
    if (!handle)
        return false;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(handle.get(), path.GetString()) != MPG123_OK)
        return false;
    mpg123_frameinfo info{};
    const bool ok = mpg123_scan(handle.get()) == MPG123_OK && mpg123_info(handle.get(), &info) == MPG123_OK;
    const off_t frames = ok ? mpg123_framelength(handle.get()) : 0;
    mpg123_close(handle.get());
    if (frames <= 0 || info.framesize <= 0)
        return false;
    scan.frames = static_cast<uint32_t>(frames);
    scan.frameSize = static_cast<uint32_t>(info.framesize);
    return true;
}
