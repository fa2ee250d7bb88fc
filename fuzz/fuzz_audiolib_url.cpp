// Any bytes as a server's whole answer to a URL stream's request, over the
// loopback: status line, headers, ICY metadata and audio are all outside
// input. An error code or a stream that plays, never a crash or a hang.

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/IcyServer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialised = [] {
        audiolib::Clock::SetRate(0);
        const bool ok = BASS_Init(0, 44100, 0, 0, nullptr) != FALSE;
        BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 200);
        BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 100);
        return ok;
    }();
    if (!initialised || size == 0)
        return 0;
    media::IcyServer::Options options;
    options.rawResponse.assign(reinterpret_cast<const char*>(data), size);
    media::IcyServer server(options);
    const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_META, nullptr, nullptr);
    if (stream) {
        BASS_StreamGetTags(stream, BASS_TAG_ICY);
        BASS_ChannelPlay(stream, FALSE);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        BASS_StreamGetTags(stream, BASS_TAG_META);
        BASS_StreamFree(stream);
    }
    return 0;
}
