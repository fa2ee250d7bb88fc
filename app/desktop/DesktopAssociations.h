#pragma once
// The program's file classes as the desktop keeps them for one user: a
// desktop entry per class kind ("quorix.desktop" for audio files, with the
// playlist and script kinds beside it) whose actions are the class's verbs,
// the MIME types of the extensions in "mime/packages/quorix.xml", the
// defaults in the user's "mimeapps.list" of the configuration folder (where
// desktops look first), and the icons in the "hicolor" theme. The entries
// name only the types turned on. Only the defaults of the types whose
// extensions were turned on or off are written: the program goes first in a
// type's line, the other applications the line names stay after it in their
// order, and turned off it leaves them. The default a MIME type had before is
// also kept in mimeapps.list's group "X-Quorix ProgIDBackup", and put back
// when the line names no other; a type several extensions share (mp1 and mp3,
// mtm and mod) is the program's default only while all of them are on. What
// earlier versions wrote into the data folder's "applications/mimeapps.list"
// is given back there. A file is written whole or not at all, and only when
// its bytes change; the user's other lines stay as they are.

#include "runtime/files/FileTypeClass.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

enum class FileClassKind { Playlist, Audio, Script };

class DesktopAssociations {
public:
    // dataHome: the user's data folder ($XDG_DATA_HOME, else ~/.local/share);
    // configHome: the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
    DesktopAssociations(std::string dataHome, std::string configHome);

    // The user's data and configuration folders; empty when there is no home.
    static std::string UserDataHome();
    static std::string UserConfigHome();
    // The MIME types the desktop knows the extension (lower case, no dot) by.
    static std::vector<std::string> MimeTypesOf(const std::string& extension);
    // Whether the desktop opens files of the extension with the program by
    // default: for each of its MIME types, the first installed application
    // that the desktop's lists of defaults name is one of the program's own.
    static bool IsDefaultFor(const std::string& extension);

    // One verb of a class, in the order the class lists them.
    void Add(FileClassKind kind, const FileTypeClass& verb);
    // Writes the entries, MIME types and icons, and the defaults of the
    // extensions changed (lower case, no dot): those added are taken, the
    // others given back. False when a file cannot be written; the others are
    // still written.
    bool Write(const std::set<std::string>& changed) const;

private:
    struct Verb {
        std::string name;
        std::string exec;
    };
    struct ClassEntry {
        std::vector<Verb> verbs;
        std::string defaultVerb;
        std::string description;
        std::vector<std::string> extensions;
    };

    bool WriteEntry(FileClassKind kind, const ClassEntry& entry) const;
    bool ClearEntryTypes(FileClassKind kind) const;
    bool WriteMimePackage() const;
    bool WriteDefaults(const std::set<std::string>& changed) const;
    bool GiveBackEarlierDefaults(const std::filesystem::path& path) const;
    bool WriteIcons() const;

    std::string m_dataHome;
    std::string m_configHome;
    std::map<FileClassKind, ClassEntry> m_classes;
    std::map<std::string, FileClassKind> m_extensions;
    std::map<std::string, int> m_icons;  // extension -> icon index
};
