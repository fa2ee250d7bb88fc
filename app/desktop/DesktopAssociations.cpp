#include "app/desktop/DesktopAssociations.h"

#include "app/desktop/DesktopDefaults.h"
#include "app/desktop/DesktopKeyFile.h"

#include "platform/win32/files/FileSave.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/shell/Shell.h"
#include "runtime/files/DesktopEntry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultsGroup = "Default Applications";
constexpr const char* kBackupGroup = "X-Quorix ProgIDBackup";
constexpr int kFirstIconGroup = 457;
constexpr mode_t kFileMode = 0644;
// A list of defaults or a desktop entry is a few kilobytes; a larger file is left alone.
constexpr uint64_t kListLimit = uint64_t(1) << 20;

struct KnownExtension {
    const char* extension;
    std::vector<std::string> mimeTypes;
};

// The desktop's names for the extensions the program registers; the first
// of each is the one files of the extension are declared with.
const std::vector<KnownExtension>& KnownExtensions()
{
    static const std::vector<KnownExtension> known = {
        {"xpl", {"application/x-quorix-playlist"}},
        {"m3u", {"audio/x-mpegurl"}},
        {"pls", {"audio/x-scpls"}},
        {"mp3", {"audio/mpeg"}},
        {"mp2", {"audio/mp2"}},
        {"mp1", {"audio/mpeg"}},
        {"ogg", {"audio/x-vorbis+ogg", "audio/ogg"}},
        {"wav", {"audio/x-wav"}},
        {"cda", {"application/x-cda"}},
        {"wma", {"audio/x-ms-wma"}},
        {"flac", {"audio/flac"}},
        {"fla", {"audio/flac"}},
        {"mo3", {"audio/x-mo3"}},
        {"it", {"audio/x-it"}},
        {"xm", {"audio/x-xm"}},
        {"s3m", {"audio/x-s3m"}},
        {"mtm", {"audio/x-mod"}},
        {"mod", {"audio/x-mod"}},
        {"umx", {"audio/x-umx"}},
        {"xrc", {"text/x-quorix-script"}},
    };
    return known;
}

// Types no shared database names; the package describes them.
struct OwnType {
    const char* type;
    const char* comment;
    const char* subClassOf;
};
constexpr OwnType kOwnTypes[] = {
    {"application/x-quorix-playlist", "Quorix Playlist", nullptr},
    {"text/x-quorix-script", "Quorix LRC Script", "text/plain"},
    {"application/x-cda", "CD-Audiotrack", nullptr},
    {"audio/x-umx", "Unreal music module", nullptr},
};

const char* DesktopId(FileClassKind kind)
{
    switch (kind) {
    case FileClassKind::Audio:
        return "quorix.desktop";
    case FileClassKind::Playlist:
        return "quorix-playlist.desktop";
    case FileClassKind::Script:
        break;
    }
    return "quorix-script.desktop";
}

bool IsOurDesktopId(const std::string& id)
{
    return id == DesktopId(FileClassKind::Audio) || id == DesktopId(FileClassKind::Playlist) ||
           id == DesktopId(FileClassKind::Script);
}

std::string ExtensionOf(const CString& dotted)
{
    std::string extension = dotted.str();
    if (!extension.empty() && extension[0] == '.')
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The action's key in the entry: the verb without the program's prefix, letters and digits only.
std::string ActionId(const std::string& verb)
{
    std::string id;
    for (char c : verb.substr(verb.find(':') + 1))
        if (std::isalnum(static_cast<unsigned char>(c)))
            id += c;
    return id;
}

// The running instance takes the verb's command as arguments of a second
// start, which hands them over: the shell's command "[append("%1")]"
// becomes "-append=<file>". Empty for a command the program does not know.
std::string CommandArguments(const std::string& command)
{
    const size_t open = command.find('(');
    if (command.size() < 2 || command[0] != '[' || open == std::string::npos)
        return {};
    const std::string name = command.substr(1, open - 1);
    if (name == "append")
        return "-append=%f";
    if (name == "append+play")
        return "-append=%f -play=last";
    if (name == "replace" || name == "load_xpl")
        return "-replace=%f";
    if (name == "execute")
        return "-execute=%f";
    return {};
}

std::string XmlText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool SaveFile(const fs::path& path, const std::string& bytes)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    return SaveWholeFile(path.string(), bytes, kFileMode);
}

std::string FirstDesktopId(const std::string& value) { return value.substr(0, value.find(';')); }

bool NamesUs(const std::string& value)
{
    const std::vector<std::string> ids = SplitList(value, ';');
    return std::any_of(ids.begin(), ids.end(), IsOurDesktopId);
}

// The applications a list of defaults names, in their order, ours left out (first when given).
std::string DefaultsValue(const std::string& value, const char* ours = nullptr)
{
    std::string list = ours ? std::string(ours) + ";" : std::string();
    for (const std::string& id : SplitList(value, ';'))
        if (!IsOurDesktopId(id))
            list += id + ";";
    return list;
}

// The type's default goes back to the other applications its line names, or
// to those kept in the backup when it names none; without either the line goes.
void GiveBack(DesktopKeyFile& list, const std::string& type)
{
    std::string others = DefaultsValue(list.Get(kDefaultsGroup, type));
    if (others.empty())
        others = DefaultsValue(list.Get(kBackupGroup, type));
    if (others.empty())
        list.Remove(kDefaultsGroup, type);
    else
        list.Set(kDefaultsGroup, type, others);
    list.Remove(kBackupGroup, type);
}

bool LoadIconPng(int index, std::string& bytes)
{
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCE(kFirstIconGroup + index), RT_RCDATA);
    if (!resource)
        return false;
    const void* data = LockResource(LoadResource(nullptr, resource));
    if (!data)
        return false;
    bytes.assign(static_cast<const char*>(data), SizeofResource(nullptr, resource));
    return true;
}

}  // namespace

DesktopAssociations::DesktopAssociations(std::string dataHome, std::string configHome)
    : m_dataHome(std::move(dataHome)), m_configHome(std::move(configHome))
{
}

std::string DesktopAssociations::UserDataHome()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return data;
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + "/.local/share" : std::string();
}

std::string DesktopAssociations::UserConfigHome()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + "/.config" : std::string();
}

std::vector<std::string> DesktopAssociations::MimeTypesOf(const std::string& extension)
{
    for (const KnownExtension& known : KnownExtensions())
        if (extension == known.extension)
            return known.mimeTypes;
    return {};
}

bool DesktopAssociations::IsDefaultFor(const std::string& extension)
{
    const std::vector<std::string> types = MimeTypesOf(extension);
    return !types.empty() && std::all_of(types.begin(), types.end(), [](const std::string& type) {
        return IsOurDesktopId(DesktopDefaultApplication(type));
    });
}

void DesktopAssociations::Add(FileClassKind kind, const FileTypeClass& verb)
{
    ClassEntry& entry = m_classes[kind];
    const std::string extension = ExtensionOf(verb.strExtension);
    if (std::find(entry.extensions.begin(), entry.extensions.end(), extension) == entry.extensions.end())
        entry.extensions.push_back(extension);
    m_extensions[extension] = kind;
    m_icons[extension] = verb.nIconIndex;
    entry.description = verb.strDescription.str();

    const std::string arguments = CommandArguments(verb.strDDECommand.str());
    if (arguments.empty())
        return;
    std::string exec = DesktopExecArgument(verb.strProgram.str());
    if (!verb.strArguments.IsEmpty())
        exec += " " + DesktopEntryValue(verb.strArguments.str());
    exec += " " + arguments;
    const std::string name = verb.strVerb.str();
    auto same = [&name](const Verb& v) { return v.name == name; };
    if (auto it = std::find_if(entry.verbs.begin(), entry.verbs.end(), same); it != entry.verbs.end())
        it->exec = exec;
    else
        entry.verbs.push_back({name, exec});
    if (verb.bMakeDefault)
        entry.defaultVerb = name;
}

bool DesktopAssociations::Write(const std::set<std::string>& changed) const
{
    if (m_dataHome.empty())
        return false;
    bool written = true;
    for (const FileClassKind kind : {FileClassKind::Playlist, FileClassKind::Audio, FileClassKind::Script}) {
        const auto entry = m_classes.find(kind);
        written = (entry != m_classes.end() ? WriteEntry(kind, entry->second) : ClearEntryTypes(kind)) && written;
    }
    written = WriteIcons() && written;
    written = WriteMimePackage() && written;
    return WriteDefaults(changed) && written;
}

bool DesktopAssociations::WriteEntry(FileClassKind kind, const ClassEntry& entry) const
{
    std::string mimeTypes;
    for (const std::string& extension : entry.extensions)
        for (const std::string& type : MimeTypesOf(extension))
            if (mimeTypes.find(type + ";") == std::string::npos)
                mimeTypes += type + ";";
    std::string actions, sections, exec;
    for (const Verb& verb : entry.verbs) {
        actions += ActionId(verb.name) + ";";
        sections += "\n[Desktop Action " + ActionId(verb.name) + "]\nName=" + DesktopEntryValue(verb.name) +
                    "\nExec=" + verb.exec + "\n";
        if (verb.name == entry.defaultVerb)
            exec = verb.exec;
    }
    if (exec.empty() && !entry.verbs.empty())
        exec = entry.verbs.front().exec;

    std::string text = "[Desktop Entry]\nType=Application\nName=Quorix\n";
    text += "Comment=" + DesktopEntryValue(entry.description) + "\n";
    text += "Icon=quorix\nExec=" + exec + "\nTerminal=false\n";
    if (kind != FileClassKind::Audio)
        text += "NoDisplay=true\n";
    else
        text += "Categories=AudioVideo;Audio;Player;\n";
    text += "MimeType=" + mimeTypes + "\nActions=" + actions + "\n" + sections;
    return SaveFile(fs::path(m_dataHome) / "applications" / DesktopId(kind), text);
}

// A kind with no type turned on keeps its entry (the audio one is the
// program's entry in the desktop's menu), but the entry names no type.
bool DesktopAssociations::ClearEntryTypes(FileClassKind kind) const
{
    const fs::path path = fs::path(m_dataHome) / "applications" / DesktopId(kind);
    DesktopKeyFile entry;
    if (!entry.Load(path, kListLimit))
        return false;
    if (!entry.Get("Desktop Entry", "MimeType").empty())
        entry.Set("Desktop Entry", "MimeType", "");
    return !entry.Changed() || SaveFile(path, entry.Text());
}

bool DesktopAssociations::WriteMimePackage() const
{
    std::map<std::string, std::vector<std::string>> globs;  // type -> extensions
    std::map<std::string, int> icons;
    for (const auto& [extension, kind] : m_extensions) {
        const std::string type = MimeTypesOf(extension).front();
        globs[type].push_back(extension);
        icons[type] = m_icons.at(extension);
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const auto& [type, extensions] : globs) {
        xml += "  <mime-type type=\"" + XmlText(type) + "\">\n";
        for (const OwnType& own : kOwnTypes) {
            if (type != own.type)
                continue;
            xml += "    <comment>" + XmlText(own.comment) + "</comment>\n";
            if (own.subClassOf)
                xml += std::string("    <sub-class-of type=\"") + own.subClassOf + "\"/>\n";
        }
        xml += "    <icon name=\"quorix-" + std::to_string(icons[type]) + "\"/>\n";
        for (const std::string& extension : extensions)
            xml += "    <glob pattern=\"*." + XmlText(extension) + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    const fs::path mime = fs::path(m_dataHome) / "mime";
    if (!SaveFile(mime / "packages" / "quorix.xml", xml))
        return false;
    // The desktop reads the compiled database, not the packages.
    quorix::win::StartProgram({"update-mime-database", mime.string()});
    return true;
}

bool DesktopAssociations::WriteDefaults(const std::set<std::string>& changed) const
{
    // A type several extensions share is the program's only while all of them
    // are: an extension turned off never opens in it by default.
    std::map<std::string, const char*> ours;  // MIME type -> desktop id
    std::set<std::string> partial;
    std::set<std::string> types;  // the types of the extensions changed
    for (const KnownExtension& known : KnownExtensions()) {
        const auto added = m_extensions.find(known.extension);
        for (const std::string& type : known.mimeTypes) {
            if (added == m_extensions.end())
                partial.insert(type);
            else
                ours[type] = DesktopId(added->second);
            if (changed.count(known.extension))
                types.insert(type);
        }
    }
    for (const std::string& type : partial)
        ours.erase(type);

    // Where desktops look first, as "xdg-mime default" writes.
    const fs::path path = fs::path(m_configHome) / "mimeapps.list";
    DesktopKeyFile list;
    if (m_configHome.empty() || !list.Load(path, kListLimit))
        return false;
    // Only the types changed: the others stay as the user left them. A type
    // taken keeps the other applications its line names, after the program.
    for (const std::string& type : types) {
        const std::string previous = list.Get(kDefaultsGroup, type);
        const auto id = ours.find(type);
        if (id == ours.end()) {
            if (NamesUs(previous))
                GiveBack(list, type);
            continue;
        }
        const std::string owner = FirstDesktopId(previous);
        if (!owner.empty() && !IsOurDesktopId(owner))
            list.Set(kBackupGroup, type, previous);
        list.Set(kDefaultsGroup, type, DefaultsValue(previous, id->second));
    }
    list.RemoveIfEmpty(kBackupGroup);
    const bool written = !list.Changed() || SaveFile(path, list.Text());
    std::error_code error;
    const fs::path earlier = fs::path(m_dataHome) / "applications" / "mimeapps.list";
    if (fs::equivalent(path, earlier, error))
        return written;
    return GiveBackEarlierDefaults(earlier) && written;
}

// Earlier versions kept their defaults in the data folder's list, which
// desktops read after the user's own. That list gets back what it held
// before them: a type turned off opens again where it opened before, and
// one turned on is taken in the user's list above.
bool DesktopAssociations::GiveBackEarlierDefaults(const std::filesystem::path& path) const
{
    DesktopKeyFile list;
    if (!list.Load(path, kListLimit))
        return false;
    for (const KnownExtension& known : KnownExtensions()) {
        for (const std::string& type : known.mimeTypes) {
            if (IsOurDesktopId(FirstDesktopId(list.Get(kDefaultsGroup, type))))
                GiveBack(list, type);
            else
                list.Remove(kBackupGroup, type);
        }
    }
    list.RemoveIfEmpty(kBackupGroup);
    list.RemoveIfEmpty(kDefaultsGroup);
    return !list.Changed() || SaveFile(path, list.Text());
}

bool DesktopAssociations::WriteIcons() const
{
    const fs::path theme = fs::path(m_dataHome) / "icons" / "hicolor" / "32x32";
    std::string bytes;
    bool written = LoadIconPng(0, bytes) && SaveFile(theme / "apps" / "quorix.png", bytes);
    std::set<int> indexes;
    for (const auto& [extension, index] : m_icons)
        indexes.insert(index);
    for (int index : indexes)
        written = LoadIconPng(index, bytes) &&
                  SaveFile(theme / "mimetypes" / ("quorix-" + std::to_string(index) + ".png"), bytes) && written;
    return written;
}
