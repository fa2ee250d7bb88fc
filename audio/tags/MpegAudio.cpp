/*
 * Searches an open file for MPEG audio and puts a failed search into words.
 */
#include "audio/tags/MpegAudio.h"

#include "platform/audiolib/formats/MpegAudioStart.h"

bool HoldsMpegAudio(const TagFile& file, uint64_t begin, std::string& why)
{
    const audiolib::MpegAudioStart audio = audiolib::FindMpegAudio(
        [&file](uint64_t at, unsigned char* bytes, size_t count) { return file.ReadAt(at, bytes, count); }, begin, file.Size());
    if (audio.found)
        return true;
    // otherFormat has to bring its own article: "a WAV" gives "it is a WAV file, not an MP3".
    why = audio.otherFormat ? std::string("it is ") + audio.otherFormat + " file, not an MP3" : "it holds no MPEG audio";
    return false;
}
