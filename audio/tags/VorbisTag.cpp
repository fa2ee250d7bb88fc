#include "audio/tags/VorbisTag.h"

#include "audio/tags/TagFileSave.h"
#include "audio/tags/VcEdit.h"
#include "runtime/files/PathUtils.h"

#include <strings.h>

#include <cstdio>
#include <memory>

namespace {

struct CommentName {
    const char* prefix;
    TagText text;
};

// Names recognised on loading, in the order they are tested.
constexpr CommentName kLoadNames[] = {
    {"TITLE=", TAG_TITLE},   {"ARTIST=", TAG_ARTIST},           {"GENRE=", TAG_GENRE},
    {"DATE=", TAG_YEAR},     {"ALBUM=", TAG_ALBUM},             {"TRACKNUMBER=", TAG_TRACK},
    {"COMMENT=", TAG_COMMENT}, {"DESCRIPTION=", TAG_COMMENT},
};

// Names written on saving, in this order.
constexpr CommentName kSaveNames[] = {
    {"TITLE", TAG_TITLE}, {"ARTIST", TAG_ARTIST},       {"GENRE", TAG_GENRE},     {"DATE", TAG_YEAR},
    {"ALBUM", TAG_ALBUM}, {"TRACKNUMBER", TAG_TRACK},   {"COMMENT", TAG_COMMENT},
};

}  // namespace

bool VorbisTAG_Load(const CString& path, CString texts[TAG_TEXT_COUNT], CStringArray* others, CString& error)
{
    const FilePtr file = OpenRegularStream(path);
    if (!file)
        return false;
    VcEdit_State state;
    if (state.Open(file.get()) < 0) {
        error = "Loading VorbisTAG of '" + GetFileNameFromPath(path) + "' failed: " + state.LastError();
        return false;
    }
    const vorbis_comment* vc = state.Comments();
    for (int i = 0; i < vc->comments; ++i) {
        const char* comment = vc->user_comments[i];
        const size_t length = static_cast<size_t>(vc->comment_lengths[i]);
        if (!comment)
            continue;
        const CommentName* name = nullptr;
        for (const auto& n : kLoadNames) {
            const size_t prefix = std::strlen(n.prefix);
            if (length >= prefix && strncasecmp(comment, n.prefix, prefix) == 0) {
                name = &n;
                break;
            }
        }
        if (name) {
            const size_t prefix = std::strlen(name->prefix);
            texts[name->text] = CString(comment + prefix, static_cast<int>(length - prefix));
        } else if (others) {
            others->Add(CString(comment, static_cast<int>(length)));
        }
    }
    return true;
}

bool VorbisTAG_Save(const CString& path, const CString texts[TAG_TEXT_COUNT], CString& error)
{
    const CString fileName = GetFileNameFromPath(path);
    CString current[TAG_TEXT_COUNT];
    CStringArray others;
    if (!VorbisTAG_Load(path, current, &others, error)) {
        if (error.IsEmpty())
            error = "Failed to open '" + fileName + "' to save VorbisTAG.";
        return false;
    }
    bool written = false;
    const bool saved = SaveThroughTemporaryFile(path, [&](int song, FileSave& temp) {
        const FilePtr in = StreamOf(song, "rb");
        if (!in) {
            error = "Failed to open '" + fileName + "' to save VorbisTAG.";
            return false;
        }
        FilePtr out = StreamOf(temp.Descriptor(), "wb");
        if (!out) {
            error = "Failed to open temporary file to save VorbisTAG of '" + fileName + "'.";
            return false;
        }
        VcEdit_State state;
        if (state.Open(in.get()) < 0) {
            error = "Saving VorbisTAG of '" + fileName + "' failed: " + state.LastError();
            return false;
        }
        vorbis_comment* vc = state.Comments();
        vorbis_comment_clear(vc);
        vorbis_comment_init(vc);
        for (const auto& n : kSaveNames)
            if (!texts[n.text].IsEmpty())
                vorbis_comment_add_tag(vc, n.prefix, texts[n.text]);
        for (INT_PTR i = 0; i < others.GetSize(); ++i)
            VcEdit_AddRawComment(vc, others[i].GetString(), others[i].GetLength());
        const bool ok = state.Write(out.get()) == 0 && std::fflush(out.get()) == 0 && !std::ferror(out.get());
        written = std::fclose(out.release()) == 0 && ok;
        if (!written)
            error = "Saving VorbisTAG of '" + fileName + "' failed: File may be corrupted or truncated.";
        return written;
    });
    if (!saved && written)
        error = "Saving VorbisTAG of '" + fileName + "' failed: the file could not be replaced.";
    else if (!saved && error.IsEmpty())
        error = "Failed to open temporary file to save VorbisTAG of '" + fileName + "'.";
    return saved;
}
