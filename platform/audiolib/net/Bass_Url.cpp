// BASS_StreamCreateURL: streams from the network.

#include "platform/audiolib/Bass.h"

#include "platform/audiolib/engine/Engine.h"
#include "platform/audiolib/LastError.h"
#include "platform/audiolib/net/UrlSource.h"

#include <mutex>

HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC* proc, void* user)
{
    audiolib::Engine& engine = audiolib::Engine::Get();
    if (!engine.Initialized())
        return audiolib::Fail(BASS_ERROR_INIT, 0u);
    DWORD bufferMs;
    DWORD timeoutMs;
    {
        std::lock_guard<std::recursive_mutex> guard(engine.Lock());
        bufferMs = engine.netBuffer;
        timeoutMs = engine.netTimeout;
    }
    // Connecting takes a while: the engine stays unlocked meanwhile.
    int error = BASS_ERROR_UNKNOWN;
    auto source = audiolib::UrlSource::Open(url, offset, flags, proc, user, bufferMs, timeoutMs,
                                              engine.Helpers(), error);
    if (!source)
        return audiolib::Fail(error, 0u);
    return engine.Add(std::move(source));
}
