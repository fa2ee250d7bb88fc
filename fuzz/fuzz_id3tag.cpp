// Reads arbitrary bytes as a file's ID3v2 tag and ID3v1 block, and as an
// mp3 file's tags and first frame header the way the loaders read them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <id3/readers.h>

#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v2Head.h"
#include "audio/tags/Mp3Tags.h"
#include "audio/tags/TagReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_id3tag-" + std::to_string(getpid()) + ".mp3";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    TagRecord record;
    ReadCombinedTag(path.c_str(), record);
    std::vector<char> head = ReadId3v2Head(path.c_str(), 4096);
    ID3_MemoryReader reader(head.data(), head.size());
    ID3_Tag tag;
    tag.Link(reader, ID3TT_ID3V2);
    for (const ID3_FrameID id : {ID3FID_TITLE, ID3FID_LEADARTIST, ID3FID_TRACKNUM})
        GetId3FrameText(tag, id);
    const Mp3Tags mp3(path.c_str());
    mp3.Title();
    mp3.Track();
    mp3.GenreNumber();
    mp3.GetMp3HeaderInfo();
    std::remove(path.c_str());
    return 0;
}
