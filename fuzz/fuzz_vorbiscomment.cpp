// Reads arbitrary bytes as an Ogg Vorbis file's comments and rewrites the
// stream, as a comment save does (into a scratch file), and reads them as a
// FLAC file's comments.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "audio/tags/VcEdit.h"
#include "audio/tags/VorbisTag.h"
#include "tests/TemporaryFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = (quorix::test::RunFolder() / "song.ogg").string();
    static const std::string out = path + ".out";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    CString texts[TAG_TEXT_COUNT];
    CStringArray others;
    CString error;
    VorbisTAG_Load(path.c_str(), texts, &others, error);
    {
        const std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
        const std::unique_ptr<FILE, int (*)(FILE*)> sink(std::fopen(out.c_str(), "wb"), std::fclose);
        VcEdit_State state;
        if (in && sink && state.Open(in.get()) == 0) {
            vorbis_comment_add_tag(state.Comments(), "TITLE", "x");
            state.Write(sink.get());
        }
    }
    TagRecord record;
    ReadFlacVorbisComments(path.c_str(), record);
    std::remove(out.c_str());
    std::remove(path.c_str());
    return 0;
}
