#pragma once
// A sectioned text file of "key = value" entries, held in memory and looked
// up by "Section|Key" paths (both parts compared without regard to case).
// Language files and template descriptions are read this way; key files are
// never written. Lookups never fail: a miss yields an empty entry.

#include "platform/mfc/Afx.h"
#include "runtime/files/KeyFileEntry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CKeyFile {
public:
    CKeyFile();
    CKeyFile(const CKeyFile&) = delete;
    CKeyFile& operator=(const CKeyFile&) = delete;
    virtual ~CKeyFile();

    // With create set the lines build sections and entries; with it clear they
    // only fill entries that exist. Every entry found or made gets the present
    // flag given. False when the file cannot be read or holds no line.
    bool LoadFromFile(const CString& path, bool create, bool present);
    // The same for the lines within the first bytes of the file only (a line
    // cut there is left out): a header is read without reading the file.
    bool LoadHeadFromFile(const CString& path, size_t bytes, bool create, bool present);
    // The text split at each line feed; false for an empty text.
    bool LoadFromText(const CString& text, bool create, bool present);

    // Never null. A path with an empty section or key gives an entry that
    // belongs to no section.
    CKeyFileEntry* GetOrAddEntry(const CString& path, bool present);
    // Never null; a miss gives an empty entry (the same one, emptied again on
    // every miss), so missing texts read as "".
    CKeyFileEntry* FindEntry(const CString& path);
    bool HasKey(const CString& path) const;
    // Appends "Section|Key" of every entry whose present flag is clear.
    // Unsorted: sections by name length, then in creation order; sorted:
    // sections in creation order. Entries always in creation order.
    bool ListMissing(CStringList& list, bool sorted) const;

    // Iteration over the sections; the position is opaque to callers.
    bool BeginIteration(DWORD& position);
    int GetEntryCount(DWORD position) const;
    bool GetEntryPath(DWORD position, int index, CString& path) const;
    bool Next(DWORD& position) const;
    void EndIteration() { m_bIterating = false; }

    void Assign(const CKeyFile& other);
    void Clear();

    CString GetFilePath() const { return m_strFilePath; }

private:
    struct Section {
        CString name;
        int32_t order = 0;
        std::vector<std::unique_ptr<CKeyFileEntry>> entries;
        // Lower-cased key -> index into entries.
        std::unordered_map<std::string, size_t> index;
    };

    void ParseLine(CString line, Section*& current, bool create, bool present);
    Section* FindSection(const CString& name) const;
    Section* AddSection(const CString& name, int32_t order);
    static CKeyFileEntry* FindInSection(const Section& section, const CString& key);
    static CKeyFileEntry* AddToSection(Section& section, std::unique_ptr<CKeyFileEntry> entry);
    static bool SplitPath(const CString& path, CString& section, CString& key);

    CString m_strFilePath;
    std::vector<std::unique_ptr<Section>> m_Sections;  // creation order
    // Lower-cased name -> section; by name length in bytes for ListMissing.
    std::unordered_map<std::string, Section*> m_SectionIndex;
    std::map<int, std::vector<Section*>> m_LengthTable;
    std::vector<std::unique_ptr<CKeyFileEntry>> m_SpareEntries;
    CKeyFileEntry m_MissEntry;
    int32_t m_nNextEntryOrder = 0;
    int32_t m_nNextSectionOrder = 0;
    bool m_bIterating = false;
};
