/*
 * Opens the file through a reader, finds where its MPEG audio begins and has mpg123 parse the
 * frame headers from there, so bytes ahead of the audio are not counted. A file with one lone
 * frame skips the full scan: only its format is read and the count is taken as one. The caller's
 * record is written only after every step has succeeded.
 */
#include "audio/Mp3FrameScan.h"

#include "platform/audiolib/formats/MpegAudioStart.h"
#include "platform/audiolib/formats/Mpg123Library.h"
#include "platform/audiolib/formats/Mpg123Reader.h"
#include "platform/audiolib/formats/Reader.h"

#include <memory>

bool ScanMp3Frames(const CString& path, Mp3FrameScan& scan)
{
    const audiolib::Mpg123Library* mpg = audiolib::GetMpg123Library();
    int error = 0;
    const std::unique_ptr<audiolib::Reader> reader = audiolib::Reader::Open(FALSE, path.GetString(), 0, 0, error);
    if (!mpg || !reader)
        return false;
    // The frames are counted from where the decoder plays them.
    const audiolib::MpegAudioStart audio = audiolib::FindMpegAudio(
        [&reader](uint64_t at, unsigned char* bytes, size_t count) {
            return reader->ReadAt(static_cast<int64_t>(at), bytes, count);
        },
        0, static_cast<uint64_t>(reader->Size()));
    if (!audio.found)
        return false;
    reader->StartAt(static_cast<int64_t>(audio.at));
    // Declared after reader, so it is destroyed first and mpg123 never outlives the object it
    // reads from.
    const std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg->mpg123_new(nullptr, &error),
                                                                           mpg->mpg123_delete);
    if (!handle)
        return false;
    mpg->mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // A frame alone has no header after it that the scan would check it
    // against: it is read as a stream, as the decoder reads it.
    if (!audiolib::ReadThroughReader(*mpg, handle.get(), !audio.oneFrame)
        || mpg->mpg123_open_handle(handle.get(), reader.get()) != MPG123_OK)
        return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_frameinfo info{};
    // mpg123_info describes a frame already parsed, so the scan or the format query has to run
    // before it.
    const bool ok = (audio.oneFrame ? mpg->mpg123_getformat(handle.get(), &rate, &channels, &encoding)
                                    : mpg->mpg123_scan(handle.get())) == MPG123_OK
                    && mpg->mpg123_info(handle.get(), &info) == MPG123_OK;
    // mpg123_framelength returns a negative code on failure, which the test below rejects together
    // with zero.
    const off_t frames = !ok ? 0 : audio.oneFrame ? 1 : mpg->mpg123_framelength(handle.get());
    mpg->mpg123_close(handle.get());
    if (frames <= 0 || info.framesize <= 0)
        return false;
    scan.frames = static_cast<uint32_t>(frames);
    scan.frameSize = static_cast<uint32_t>(info.framesize);
    return true;
}
