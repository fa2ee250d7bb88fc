// Reads arbitrary bytes as a file's ID3v2 tag and ID3v1 block, and as an
// mp3 file's tags and first frame header the way the loaders read them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "audio/tags/Id3v2Frames.h"
#include "audio/tags/Mp3Tags.h"
#include "audio/tags/TagReading.h"
#include "tests/TemporaryFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = (quorix::test::RunFolder() / "song.mp3").string();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    TagRecord record;
    ReadCombinedTag(path.c_str(), record);
    const Id3v2Frames frames(data, size);
    frames.Text("TIT2");
    frames.Text("COMM");
    frames.GenreNumber();
    const Mp3Tags mp3(path.c_str());
    mp3.Title();
    mp3.Track();
    mp3.GenreNumber();
    mp3.GetMp3HeaderInfo();
    std::remove(path.c_str());
    return 0;
}
