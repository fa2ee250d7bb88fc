#include "audio/tags/Id3TagWriter.h"

#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v2Head.h"
#include "audio/tags/TagFileSave.h"
#include "runtime/PathUtils.h"
#include "runtime/StringUtils.h"

#include <id3/misc_support.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* kUnknown = "<?>";

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

struct AudioSpan {
    size_t begin = 0;
    size_t end = 0;
};

// Where the audio lies between the tags, as id3lib sees the file.
AudioSpan FindAudio(const char* path)
{
    ID3_Tag tag;
    tag.Link(path, ID3TT_ALL);
    const size_t size = tag.GetFileSize();
    const size_t begin = std::min(tag.GetPrependedBytes(), size);
    return {begin, std::max(begin, size - std::min(tag.GetAppendedBytes(), size))};
}

bool SameBytes(const char* a, AudioSpan spanA, const char* b, AudioSpan spanB)
{
    if (spanA.end - spanA.begin != spanB.end - spanB.begin)
        return false;
    const FilePtr fa(std::fopen(a, "rb"), std::fclose);
    const FilePtr fb(std::fopen(b, "rb"), std::fclose);
    if (!fa || !fb || std::fseek(fa.get(), static_cast<long>(spanA.begin), SEEK_SET) != 0 ||
        std::fseek(fb.get(), static_cast<long>(spanB.begin), SEEK_SET) != 0)
        return false;
    std::vector<char> bufA(1 << 16), bufB(1 << 16);
    for (size_t left = spanA.end - spanA.begin; left > 0;) {
        const size_t n = std::min(left, bufA.size());
        if (std::fread(bufA.data(), 1, n, fa.get()) != n || std::fread(bufB.data(), 1, n, fb.get()) != n ||
            std::memcmp(bufA.data(), bufB.data(), n) != 0)
            return false;
        left -= n;
    }
    return true;
}

// id3lib rewrites a file through a temporary file of its own named after
// it; one left behind by a failed update is removed.
void RemoveLibraryLeftovers(const CString& file)
{
    const CString folder = GetPathFolder(file);
    const CString prefix = GetFileNameFromPath(file) + ".";
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.IsEmpty() ? "." : folder.GetString()), closedir);
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir.get()))
        if (std::strncmp(entry->d_name, prefix, static_cast<size_t>(prefix.GetLength())) == 0)
            std::remove(folder + entry->d_name);
}

void SetTrack(ID3_Tag& tag, const CString& track)
{
    CStringArray pieces;
    SplitString(pieces, track, "/", true);
    const int number = std::atoi(pieces.GetSize() > 0 ? pieces[0] : track);
    const int total = pieces.GetSize() >= 2 ? std::atoi(pieces[1]) : 0;
    ID3_AddTrack(&tag, static_cast<uchar>(number), static_cast<uchar>(total), true);
}

}  // namespace

bool WriteId3Tags(const CString& path, const CString& title, const CString& artist, const CString& album,
                  const CString& year, const CString& track)
{
    bool unsafe = false;
    ReadId3v2Head(path, 0, &unsafe);
    if (unsafe)
        return false;  // id3lib would have to parse the damaged tag to rewrite it
    const AudioSpan audio = FindAudio(path);
    return SaveThroughTemporaryFile(path, TempStart::CopyOfSong, [&](const CString& temp) {
        {
            ID3_Tag tag;
            tag.Link(temp, ID3TT_ALL);
            const struct {
                ID3_FrameID id;
                const CString& text;
            } fields[] = {{ID3FID_TITLE, title}, {ID3FID_LEADARTIST, artist}, {ID3FID_ALBUM, album},
                          {ID3FID_YEAR, year}};
            for (const auto& f : fields)
                if (f.text != kUnknown)
                    SetId3FrameText(tag, f.id, f.text.GetString());
            if (track != kUnknown)
                SetTrack(tag, track);
            tag.Update(ID3TT_ALL);
        }
        RemoveLibraryLeftovers(temp);
        // id3lib does not report failed writes: the audio must have come through whole.
        return SameBytes(path, audio, temp, FindAudio(temp));
    });
}
