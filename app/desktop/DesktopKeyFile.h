#pragma once
// A freedesktop key file (a desktop entry, a "mimeapps.list") held as its
// lines and changed in place: what the user and other programs wrote there,
// comments and groups of their own included, stays byte for byte. Keys are
// found with blanks around "=" allowed, and group headers with blanks around
// them, as desktops read them. Main thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The items of a list value (desktop ids with ";" between them) or of a list
// of folders (":"), empty ones left out.
std::vector<std::string> SplitList(const std::string& text, char separator);

class DesktopKeyFile {
public:
    // A missing file reads as an empty one. False when the file exists but
    // cannot be read whole (a folder, a FIFO, over the limit, unreadable):
    // what others wrote there must not be saved over.
    [[nodiscard]] bool Load(const std::filesystem::path& path, uint64_t limit);

    // The key's value in the group, without the blanks around it; empty when there is none.
    std::string Get(const std::string& group, const std::string& key) const;
    // Replaces the key's line, or adds one at the end of the group (the group at the end of the file).
    void Set(const std::string& group, const std::string& key, const std::string& value);
    void Remove(const std::string& group, const std::string& key);
    // Drops the group's header when no line but blank ones is left under it.
    void RemoveIfEmpty(const std::string& group);

    // Whether the lines differ from those Load read: a file that would be
    // written with the bytes it holds is left alone.
    bool Changed() const { return m_lines != m_loaded; }
    std::string Text() const;

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    bool IsHeader(size_t line, const std::string& group) const;
    size_t GroupEnd(const std::string& group) const;
    size_t Find(const std::string& group, const std::string& key) const;

    std::vector<std::string> m_lines;
    std::vector<std::string> m_loaded;
    // A file whose last line has no line feed keeps it so.
    bool m_endsWithLineFeed = true;
};
