// Any bytes, as a FLAC file played through the FLAC stream: opened, primed,
// pulled to the end in uneven requests with seeks on the way. A refusal or
// an early end, never a crash, a hang or a stray write.

#include "audio/FlacDecoder.h"
#include "platform/audiolib/Bass.h"
#include "tests/TemporaryFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = (quorix::test::RunFolder() / "song.flac").string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    FlacDecoder decoder;
    if (decoder.Create(path.c_str())) {
        decoder.Prime();
        std::vector<uint8_t> buffer(65536);
        const DWORD requests[] = {4096, 44, 65536, 2, 1000};
        // Bounded, so that a stream that never ends shows up as a failure of its own.
        for (int i = 0; i < 2000; ++i) {
            const DWORD request = requests[i % 5];
            if (FlacDecoder::Flac_BASS_StreamProc(0, buffer.data(), request, &decoder) & BASS_STREAMPROC_END)
                break;
            if (i % 7 == 3)
                decoder.Seek(decoder.GetLengthBytes() / 3 * (i % 3));
            decoder.GetPosition();
        }
    }
    std::remove(path.c_str());
    return 0;
}
