/*
 * Describes the program's playlist, audio and script file types to the desktop.
 * UpdateFileAssociations drives it: it collects everything in one DesktopAssociations, calls a
 * Register function for each extension that is to be offered, writes the collection once and then
 * notifies the shell. Each Register function fills one FileTypeClass with what its verbs share and
 * passes it through AddVerb once per verb.
 */
#include "app/QuorixApp.h"

#include "app/desktop/DesktopAssociations.h"
#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/shell/Shell.h"
#include "playlist/player/PlayerSettings.h"
#include "runtime/files/FileTypeClass.h"

namespace {

CString ProgramFile() { return CString(GetExecutableFolder()) + "/quorix"; }

CString Lower(const char* text)
{
    CString lower(text);
    lower.MakeLower();
    return lower;
}

// The record comes by reference and keeps the caller's class fields from verb to verb. All four
// verb fields are overwritten on each call, so nothing of the previous verb remains in the next
// one.
void AddVerb(DesktopAssociations& desktop, FileClassKind kind, FileTypeClass& record, const char* verb,
             const char* arguments, const char* command, bool makeDefault)
{
    record.strVerb = verb;
    record.strArguments = arguments;
    record.strDDECommand = command;
    record.bMakeDefault = makeDefault;
    desktop.Add(kind, record);
}

}  // namespace

void CQuorixApp::RegisterPlaylistClass(DesktopAssociations& desktop, const char* extension, const char* contentType,
                                       int iconIndex)
{
    // Lowered once, so that extension, ProgID and description agree: "M3U" gives ".m3u" and
    // "Quorix.m3u".
    const CString ext = Lower(extension);
    FileTypeClass record;
    record.strExtension = "." + ext;
    record.strContentType = contentType;
    record.strProgID = "Quorix." + ext;
    record.strDescription = "Quorix Playlist (" + ext + ")";
    record.strProgram = ProgramFile();
    record.strIconFile = ProgramFile();
    record.nIconIndex = iconIndex;
    AddVerb(desktop, FileClassKind::Playlist, record, "Quorix:Append", "", "[append(\"%1\")]", true);
    AddVerb(desktop, FileClassKind::Playlist, record, "Quorix:Load", "-no_default_xpl", "[load_xpl(\"%1\")]", false);
}

void CQuorixApp::RegisterAudioClass(DesktopAssociations& desktop, const char* extension, const char* className,
                                    const char* contentType, int iconIndex)
{
    const CString ext = Lower(extension);
    // Picks which of the three verbs below is marked as default: 0 Append, 1 Append+Play, 2
    // Replace. The comparisons exclude each other, so at most one is marked, and a value outside 0
    // to 2 would mark none.
    const int32_t defaultAction = ReadSettingInt("quorix_cfg/association:default_action", 1, 0, 2);
    FileTypeClass record;
    record.strExtension = "." + ext;
    record.strContentType = contentType;
    record.strPerceivedType = "Audio";
    // The class name is separate from the extension, so several extensions can share a ProgID;
    // unlike the extension, it is used in the case given.
    record.strProgID = CString("Quorix.") + className;
    record.strDescription = "Quorix Audiofile (" + ext + ")";
    record.strProgram = ProgramFile();
    record.strIconFile = ProgramFile();
    record.nIconIndex = iconIndex;
    AddVerb(desktop, FileClassKind::Audio, record, "Quorix:Append", "", "[append(\"%1\")]", defaultAction == 0);
    AddVerb(desktop, FileClassKind::Audio, record, "Quorix:Append+Play", "", "[append+play(\"%1\")]",
            defaultAction == 1);
    AddVerb(desktop, FileClassKind::Audio, record, "Quorix:Replace", "-no_default_xpl", "[replace(\"%1\")]",
            defaultAction == 2);
}

void CQuorixApp::RegisterScriptClass(DesktopAssociations& desktop, const char* extension, int iconIndex)
{
    const CString ext = Lower(extension);
    FileTypeClass record;
    record.strExtension = "." + ext;
    record.strContentType = "text/plain";
    record.strProgID = "Quorix." + ext;
    record.strDescription = "Quorix LRC Script";
    record.strProgram = ProgramFile();
    record.strIconFile = ProgramFile();
    record.nIconIndex = iconIndex;
    AddVerb(desktop, FileClassKind::Script, record, "Quorix:Execute", "", "[execute(\"-execute=\"%1\"\")]", true);
}

void CQuorixApp::UpdateFileAssociations(const std::set<std::string>& changed)
{
    DesktopAssociations desktop(DesktopAssociations::UserDataHome(), DesktopAssociations::UserConfigHome());
    auto enabled = [](const char* key) { return ReadSettingBool(CString("quorix_cfg/association:") + key, true); };

    // The playlist type "xpl" is registered without asking a setting, as is "xrc" below.
    RegisterPlaylistClass(desktop, "xpl", "", 2);
    if (enabled("m3u"))
        RegisterPlaylistClass(desktop, "m3u", "audio/mpegurl", 3);
    if (enabled("pls"))
        RegisterPlaylistClass(desktop, "pls", "audio/mpegurl", 1);

    struct Audio {
        const char* extension;
        const char* contentType;
        int iconIndex;
    };
    static constexpr Audio kAudio[] = {
        {"mp3", "audio/mp3", 4}, {"mp2", "", 5}, {"mp1", "", 6},  {"ogg", "", 7},
        {"wav", "audio/wav", 8}, {"cda", "", 9}, {"wma", "audio/x-ms-wma", 10},
    };
    // The extension is settings key and class name as well: "mp3" is looked up as
    // "quorix_cfg/association:mp3" and registered as "Quorix.mp3".
    for (const Audio& audio : kAudio)
        if (enabled(audio.extension))
            RegisterAudioClass(desktop, audio.extension, audio.extension, audio.contentType, audio.iconIndex);
    // One setting governs both spellings, and both are registered under "Quorix.flac".
    if (enabled("flac")) {
        RegisterAudioClass(desktop, "flac", "flac", "", 1);
        RegisterAudioClass(desktop, "fla", "flac", "", 1);
    }
    for (const char* module : {"mo3", "it", "xm", "s3m", "mtm", "mod", "umx"})
        if (enabled(module))
            RegisterAudioClass(desktop, module, module, "", 1);

    RegisterScriptClass(desktop, "xrc", 33);
    // The program's own playlists and scripts are its at every registration.
    std::set<std::string> defaults = changed;
    // Added to a copy, as the caller's set is const; a name already in it is not doubled.
    defaults.insert({"xpl", "xrc"});
    // As with the registry, a file that cannot be written is passed over without a word.
    desktop.Write(defaults);
    // Sent after the write, so that whoever reacts to it finds the new associations. This event
    // takes no items, hence the two null pointers.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
