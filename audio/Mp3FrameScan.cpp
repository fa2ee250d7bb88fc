#include "audio/Mp3FrameScan.h"

#include "platform/audiolib/formats/Mpg123Library.h"
#include "platform/win32/files/WholeFileRead.h"

#include <memory>

bool ScanMp3Frames(const CString& path, Mp3FrameScan& scan)
{
    const audiolib::Mpg123Library* mpg = audiolib::GetMpg123Library();
    const RegularFileName file(path.GetString());
    if (!mpg || !file.IsOpen())
        return false;
    int error = MPG123_OK;
    const std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg->mpg123_new(nullptr, &error),
                                                                           mpg->mpg123_delete);
    if (!handle)
        return false;
    mpg->mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg->mpg123_open(handle.get(), file.Name()) != MPG123_OK)
        return false;
    mpg123_frameinfo info{};
    const bool ok = mpg->mpg123_scan(handle.get()) == MPG123_OK && mpg->mpg123_info(handle.get(), &info) == MPG123_OK;
    const off_t frames = ok ? mpg->mpg123_framelength(handle.get()) : 0;
    mpg->mpg123_close(handle.get());
    if (frames <= 0 || info.framesize <= 0)
        return false;
    scan.frames = static_cast<uint32_t>(frames);
    scan.frameSize = static_cast<uint32_t>(info.framesize);
    return true;
}
