/*
 * Opens a WMA stream in two steps, a reader over the file or memory and then a decoding source on
 * it, which the engine takes over and returns a handle for. A failure at either step ends in 0
 * with the error code recorded.
 */
#include "platform/audiolib/formats/BassWma.h"

#include "platform/audiolib/engine/Engine.h"
#include "platform/audiolib/LastError.h"
#include "platform/audiolib/formats/WmaSource.h"


HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD)
{
    audiolib::Engine& engine = audiolib::Engine::Get();
    if (!engine.Initialized())
        return audiolib::Fail(BASS_ERROR_INIT, 0u);
    int error = BASS_ERROR_UNKNOWN;
    auto reader = audiolib::Reader::Open(mem, file, offset, length, error);
    if (!reader)
        return audiolib::Fail(error, 0u);
    auto source = audiolib::WmaSource::Open(std::move(reader), error);
    if (!source)
        return audiolib::Fail(error, 0u);
    return engine.Add(std::move(source));
}
