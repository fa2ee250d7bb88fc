#include "audio/tags/Id3TagWriter.h"

#include "audio/tags/Id3Text.h"
#include "audio/tags/Id3v2Head.h"
#include "audio/tags/TagFileSave.h"
#include "audio/tags/TagReading.h"
#include "runtime/text/StringUtils.h"

#include <id3/misc_support.h>
#include <id3/readers.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUnknown = "<?>";

// The frames of song rendered as an ID3v2 and an ID3v1 tag (song is left
// without frames). id3lib only renders into a file by name: it gets an
// anonymous one in memory, so that it never writes beside the song.
bool RenderTags(ID3_Tag& song, std::string& v2, std::string& v1)
{
    const int memory = memfd_create("id3", MFD_CLOEXEC);
    if (memory < 0)
        return false;
    {
        ID3_Tag rendered;
        rendered.Link(("/proc/self/fd/" + std::to_string(memory)).c_str(), ID3TT_NONE);
        // The frames move over (copying them is where id3lib goes wrong), grouped by kind.
        for (int id = ID3FID_NOFRAME; id < ID3FID_LASTFRAMEID; ++id)
            while (ID3_Frame* frame = song.Find(static_cast<ID3_FrameID>(id)))
                rendered.AttachFrame(song.RemoveFrame(frame));
        rendered.Update(ID3TT_ALL);
        v2.resize(rendered.GetPrependedBytes());
    }
    struct stat info {};
    bool ok = fstat(memory, &info) == 0 && static_cast<size_t>(info.st_size) >= v2.size();
    if (ok) {
        v1.resize(static_cast<size_t>(info.st_size) - v2.size());
        ok = pread(memory, v2.data(), v2.size(), 0) == static_cast<ssize_t>(v2.size()) &&
             pread(memory, v1.data(), v1.size(), static_cast<off_t>(v2.size())) == static_cast<ssize_t>(v1.size());
    }
    close(memory);
    return ok && v1.size() == ID3_V1_LEN;
}

// What a save writes: the new ID3v2 tag, the song's bytes after its old one up to its old
// ID3v1 tag (the audio, and a Lyrics3 tag when there is one), and the new ID3v1 tag.
bool WriteTaggedSong(ID3_Tag& tag, bool hadV1, int song, FileSave& temp)
{
    struct stat info {};
    if (fstat(song, &info) != 0)
        return false;
    const off_t begin = std::min<off_t>(static_cast<off_t>(tag.GetPrependedBytes()), info.st_size);
    const off_t end = std::max<off_t>(begin, info.st_size - (hadV1 ? ID3_V1_LEN : 0));
    std::string v2, v1;
    return RenderTags(tag, v2, v1) && temp.Write(v2.data(), v2.size()) && CopyFileRange(song, begin, end, temp) &&
           temp.Write(v1.data(), v1.size());
}

void SetTrack(ID3_Tag& tag, const CString& track)
{
    CStringArray pieces;
    SplitString(pieces, track, "/", true);
    const int number = std::atoi(pieces.GetSize() > 0 ? pieces[0] : track);
    const int total = pieces.GetSize() >= 2 ? std::atoi(pieces[1]) : 0;
    ID3_AddTrack(&tag, static_cast<uchar>(number), static_cast<uchar>(total), true);
}

// Rewrites the song with its tags as edit leaves them.
bool SaveId3Tags(const CString& path, const std::function<void(ID3_Tag&)>& edit)
{
    bool unsafe = false;
    const std::vector<char> head = ReadId3v2Head(path, 0, &unsafe);
    if (unsafe)
        return false;  // id3lib would have to parse the damaged tag to rewrite it
    Id3v1Block v1{};
    const bool hadV1 = ReadId3v1Tag(path, v1);
    // id3lib reads a file by name a byte at a time: it is given the tags' bytes
    // instead, the ID3v2 tag and the ID3v1 block behind it.
    std::string tags(head.begin(), head.end());
    if (hadV1)
        tags.append(reinterpret_cast<const char*>(v1.data()), v1.size());
    return SaveThroughTemporaryFile(path, [&](int song, FileSave& temp) {
        // The tags are rendered by id3lib; the file is written here, so that every write is
        // checked and nothing but the temporary file is written.
        ID3_MemoryReader reader(tags.data(), tags.size());
        ID3_Tag tag;
        tag.Link(reader, hadV1 ? ID3TT_ID3V1 | ID3TT_ID3V2 : ID3TT_ID3V2);
        edit(tag);
        return WriteTaggedSong(tag, hadV1, song, temp);
    });
}

void RemoveFrames(ID3_Tag& tag, ID3_FrameID id)
{
    while (ID3_Frame* frame = tag.Find(id))
        delete tag.RemoveFrame(frame);
}

}  // namespace

bool WriteId3Tags(const CString& path, const CString& title, const CString& artist, const CString& album,
                  const CString& year, const CString& track)
{
    return SaveId3Tags(path, [&](ID3_Tag& tag) {
        const struct {
            ID3_FrameID id;
            const CString& text;
        } fields[] = {{ID3FID_TITLE, title}, {ID3FID_LEADARTIST, artist}, {ID3FID_ALBUM, album}, {ID3FID_YEAR, year}};
        for (const auto& f : fields)
            if (f.text != kUnknown)
                SetId3FrameText(tag, f.id, f.text.GetString());
        if (track != kUnknown)
            SetTrack(tag, track);
    });
}

bool WriteId3TagEdit(const CString& path, const Id3TagEdit& edit)
{
    return SaveId3Tags(path, [&](ID3_Tag& tag) {
        const struct {
            ID3_FrameID id;
            const std::optional<CString>& text;
        } fields[] = {{ID3FID_TITLE, edit.title},
                      {ID3FID_LEADARTIST, edit.artist},
                      {ID3FID_ALBUM, edit.album},
                      {ID3FID_YEAR, edit.year},
                      {ID3FID_TRACKNUM, edit.track},
                      {ID3FID_COMMENT, edit.comment}};
        for (const auto& f : fields) {
            if (!f.text)
                continue;
            if (f.text->IsEmpty())
                RemoveFrames(tag, f.id);
            else if (f.id == ID3FID_TRACKNUM)
                SetTrack(tag, *f.text);
            else if (f.id == ID3FID_COMMENT)
                SetId3Comment(tag, f.text->GetString());
            else
                SetId3FrameText(tag, f.id, f.text->GetString());
        }
        if (edit.genre) {
            RemoveFrames(tag, ID3FID_CONTENTTYPE);
            if (*edit.genre >= 0 && *edit.genre < 148)
                ID3_AddGenre(&tag, static_cast<size_t>(*edit.genre), true);
        }
    });
}
