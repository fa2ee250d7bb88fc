// Any bytes, as a song whose title is saved by each tag writer (ID3, Vorbis
// comments, FLAC; the last two save a comment too, in place of COMMENT and
// DESCRIPTION): never a crash, and whenever a writer reports success, the
// bytes outside the tags it rewrote are the same as before.

#include "audio/tags/FlacTagWriter.h"
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/VorbisTag.h"
#include "tests/TemporaryFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

void Check(bool same)
{
    if (!same)
        std::abort();
}

size_t Byte(const std::string& s, size_t at) { return static_cast<unsigned char>(s[at]); }

// Where an ID3v2 tag at the start ends (0 without one).
size_t Id3v2End(const std::string& s)
{
    if (s.size() < 10 || s.compare(0, 3, "ID3") != 0 || ((Byte(s, 6) | Byte(s, 7) | Byte(s, 8) | Byte(s, 9)) & 0x80))
        return 0;
    const size_t size = (Byte(s, 6) << 21) | (Byte(s, 7) << 14) | (Byte(s, 8) << 7) | Byte(s, 9);
    return 10 + size + (Byte(s, 3) == 4 && (Byte(s, 5) & 0x10) ? 10 : 0);
}

// The last 128 bytes, when they are an ID3v1 block and no part of an APE tag:
// no APE footer ends the song, nor do they start with the "TAGEX" and the
// version of an APE header.
bool HasId3v1(const std::string& s)
{
    if (s.size() < 128 || s.compare(s.size() - 128, 3, "TAG") != 0 || s.compare(s.size() - 32, 8, "APETAGEX") == 0)
        return false;
    const size_t at = s.size() - 128;
    const size_t version = Byte(s, at + 5) | Byte(s, at + 6) << 8 | Byte(s, at + 7) << 16 | Byte(s, at + 8) << 24;
    return s.compare(at + 3, 2, "EX") != 0 || (version != 1000 && version != 2000);
}

// The mp3 song between its ID3v2 tag and its ID3v1 block, an APE tag included.
std::string Mp3Audio(const std::string& s)
{
    const size_t begin = std::min(Id3v2End(s), s.size());
    const size_t end = HasId3v1(s) ? s.size() - 128 : s.size();
    return begin < end ? s.substr(begin, end - begin) : std::string();
}

// The bytes after the pages that hold the first three packets, with the pages'
// sequence numbers and checksums blanked.
std::string OggAudio(const std::string& s)
{
    size_t at = 0;
    for (int packets = 0; packets < 3;) {
        if (at + 27 > s.size() || s.compare(at, 4, "OggS") != 0)
            return "(headers not on whole pages)";
        const size_t segments = Byte(s, at + 26);
        if (at + 27 + segments > s.size())
            return "(cut)";
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += Byte(s, at + 27 + i);
            packets += Byte(s, at + 27 + i) < 255;
        }
        at += 27 + segments + body;
    }
    std::string rest = s.substr(std::min(at, s.size()));
    for (size_t page = rest.find("OggS"); page != std::string::npos && page + 26 <= rest.size();
         page = rest.find("OggS", page + 1))
        rest.replace(page + 18, 8, 8, '\0');
    return rest;
}

// The FLAC stream after its metadata blocks.
std::string FlacAudio(const std::string& s)
{
    size_t at = Id3v2End(s);
    if (at + 4 > s.size() || s.compare(at, 4, "fLaC") != 0)
        return "(no stream)";
    for (at += 4; at + 4 <= s.size();) {
        const bool last = Byte(s, at) & 0x80;
        at += 4 + ((Byte(s, at + 1) << 16) | (Byte(s, at + 2) << 8) | Byte(s, at + 3));
        if (last)
            return s.substr(std::min(at, s.size()));
    }
    return "(cut)";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = quorix::test::RunFolder().string();
    static const std::string mp3 = folder + "/song.mp3", ogg = folder + "/song.ogg", flac = folder + "/song.flac";
    const std::string before(reinterpret_cast<const char*>(data), size);

    Write(mp3, data, size);
    Id3TagEdit edit;
    edit.title = CString("New title \xE2\x9C\x93");
    CString why;
    if (WriteId3TagEdit(mp3.c_str(), edit, why))
        Check(Mp3Audio(Read(mp3)) == Mp3Audio(before));
    else
        Check(Read(mp3) == before);

    Write(ogg, data, size);
    CString texts[TAG_TEXT_COUNT], error;
    if (VorbisTAG_Load(ogg.c_str(), texts, nullptr, error)) {
        texts[TAG_TITLE] = "New title";
        texts[TAG_COMMENT] = "New comment";
        if (VorbisTAG_Save(ogg.c_str(), texts, error))
            Check(OggAudio(Read(ogg)) == OggAudio(before));
        else
            Check(Read(ogg) == before);
    }

    Write(flac, data, size);
    CString flacTexts[TAG_TEXT_COUNT];
    FlacReadTag(flac.c_str(), flacTexts);
    flacTexts[TAG_TITLE] = "New title";
    flacTexts[TAG_COMMENT] = "New comment";
    if (FLAC_SaveTAG(flac.c_str(), flacTexts, why))
        Check(FlacAudio(Read(flac)) == FlacAudio(before));
    else
        Check(Read(flac) == before);

    std::remove(mp3.c_str());
    std::remove(ogg.c_str());
    std::remove(flac.c_str());
    return 0;
}
