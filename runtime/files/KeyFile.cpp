/*
 * Parses "[section]" and "key=value" lines into sections and answers lookups by "section|key",
 * ignoring case. The load methods fetch the text, LoadFromText splits it and ParseLine stores each
 * line. m_Sections owns the sections, while m_SectionIndex and m_LengthTable point into it and
 * have to change with it. With create off a load only updates entries that exist already; those
 * whose present flag is still unset are what ListMissing reports.
 */
#include "runtime/files/KeyFile.h"

#include "platform/win32/files/WholeFileRead.h"

namespace {

std::string FoldCase(const CString& text)
{
    // Keys are nearly always ASCII, which folds byte by byte without the
    // Unicode case mapping.
    std::string folded = text.str();
    for (char& ch : folded) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            CString unicode = text;
            unicode.MakeLower();
            return unicode.str();
        }
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return folded;
}

// Line feeds, carriage returns and tabs vanish wherever they stand; then
// spaces (and only spaces) are trimmed.
void CleanUp(CString& line)
{
    line.Remove('\n');
    line.Remove('\r');
    line.Remove('\t');
    line.Trim(' ');
}

}  // namespace

CKeyFile::CKeyFile() = default;

CKeyFile::~CKeyFile()
{
    Clear();
}

// Nothing held is cleared, so several loads merge and a later value replaces an earlier one. The
// path is remembered even if the read fails.
bool CKeyFile::LoadFromFile(const CString& path, bool create, bool present)
{
    m_strFilePath = path;
    std::string content;
    if (!ReadWholeFile(path.str(), content))
        return false;
    return LoadFromText(CString(content), create, present);
}

bool CKeyFile::LoadHeadFromFile(const CString& path, size_t bytes, bool create, bool present)
{
    m_strFilePath = path;
    std::string head;
    const bool read = ReadFileInPieces(path.str(), bytes, [&](std::string_view piece) {
        // A piece that goes past the limit is cut, so head never grows beyond bytes.
        head.append(piece.substr(0, bytes - head.size()));
        return head.size() < bytes;
    });
    if (!read)
        return false;
    // At the limit the last line may be incomplete, so all after the last break is dropped: with a
    // limit of 10, "a=1\nbb=234" keeps only "a=1\n". A shorter file keeps its unterminated last
    // line.
    const size_t lastBreak = head.find_last_of('\n');
    if (head.size() == bytes && lastBreak != std::string::npos)
        head.erase(lastBreak + 1);
    return LoadFromText(CString(head), create, present);
}

bool CKeyFile::LoadFromText(const CString& text, bool create, bool present)
{
    if (text.IsEmpty())
        return false;
    // Null until a section header is accepted; key lines before that are skipped.
    Section* current = nullptr;
    const std::string& all = text.str();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        ParseLine(CString(std::string_view(all).substr(start, end - start)), current, create, present);
        start = end + 1;
    }
    return true;
}

void CKeyFile::ParseLine(CString line, Section*& current, bool create, bool present)
{
    CleanUp(line);
    if (line.IsEmpty() || line[0] == '#')
        return;
    const int length = line.GetLength();
    if (length >= 2 && line[0] == '[' && line[length - 1] == ']') {
        const CString name = line.Mid(1, length - 2);
        // With create off an unknown section makes current null, so its keys are skipped too
        // instead of landing in the section before.
        current = FindSection(name);
        if (!current && create)
            current = AddSection(name, m_nNextSectionOrder++);
        return;
    }
    // The first equals sign divides the line, so a value may contain more of them.
    const int equals = line.Find('=');
    if (equals < 0 || !current)
        return;
    CString key = line.Left(equals);
    CString value = line.Mid(equals + 1);
    key.Trim(' ');
    value.Trim(' ');
    const int valueLength = value.GetLength();
    // Spaces inside the quotes survive, as trimming is done by now. A lone quote is both first and
    // last character and becomes an empty value.
    if (valueLength > 0 && value[0] == '"' && value[valueLength - 1] == '"')
        value = valueLength == 1 ? CString() : value.Mid(1, valueLength - 2);

    // A repeated key keeps its entry and place and takes the last value.
    if (CKeyFileEntry* entry = FindInSection(*current, key)) {
        entry->SetValue(value);
        entry->SetPresent(present);
    } else if (create) {
        AddToSection(*current, std::make_unique<CKeyFileEntry>(key, value, m_nNextEntryOrder++, present));
    }
}

CKeyFile::Section* CKeyFile::FindSection(const CString& name) const
{
    const auto it = m_SectionIndex.find(FoldCase(name));
    return it == m_SectionIndex.end() ? nullptr : it->second;
}

// Callers look the name up first: emplace would not replace an existing index entry. The raw
// pointers stay good because each section is allocated on its own.
CKeyFile::Section* CKeyFile::AddSection(const CString& name, int32_t order)
{
    auto section = std::make_unique<Section>();
    section->name = name;
    section->order = order;
    Section* raw = section.get();
    m_Sections.push_back(std::move(section));
    m_SectionIndex.emplace(FoldCase(name), raw);
    m_LengthTable[name.GetLength()].push_back(raw);
    return raw;
}

CKeyFileEntry* CKeyFile::FindInSection(const Section& section, const CString& key)
{
    const auto it = section.index.find(FoldCase(key));
    return it == section.index.end() ? nullptr : section.entries[it->second].get();
}

CKeyFileEntry* CKeyFile::AddToSection(Section& section, std::unique_ptr<CKeyFileEntry> entry)
{
    // The index stores the position the entry is about to get, so this must precede push_back, and
    // the key must be read before the entry is moved.
    section.index.emplace(FoldCase(entry->GetKey()), section.entries.size());
    section.entries.push_back(std::move(entry));
    return section.entries.back().get();
}

bool CKeyFile::SplitPath(const CString& path, CString& section, CString& key)
{
    // Splits at the first bar: "Main|Vol|L" is section "Main", key "Vol|L". Without a bar neither
    // output is touched.
    const int bar = path.Find('|');
    if (bar < 0)
        return false;
    section = path.Left(bar);
    key = path.Mid(bar + 1);
    return !section.IsEmpty() && !key.IsEmpty();
}

CKeyFileEntry* CKeyFile::GetOrAddEntry(const CString& path, bool present)
{
    CString sectionName;
    CString key;
    if (!SplitPath(path, sectionName, key)) {
        // A malformed path still gets a usable entry, so the result is never null. It belongs to
        // no section, lookups do not find it, and it lives until Clear.
        m_SpareEntries.push_back(std::make_unique<CKeyFileEntry>(key, CString(), 0, present));
        return m_SpareEntries.back().get();
    }
    Section* section = FindSection(sectionName);
    if (!section)
        section = AddSection(sectionName, m_nNextSectionOrder++);
    // An existing entry comes back as it is; present applies only to a new one.
    if (CKeyFileEntry* entry = FindInSection(*section, key))
        return entry;
    return AddToSection(*section, std::make_unique<CKeyFileEntry>(key, CString(), m_nNextEntryOrder++, present));
}

CKeyFileEntry* CKeyFile::FindEntry(const CString& path)
{
    CString sectionName;
    CString key;
    if (SplitPath(path, sectionName, key)) {
        if (const Section* section = FindSection(sectionName)) {
            if (CKeyFileEntry* entry = FindInSection(*section, key))
                return entry;
        }
    }
    // Misses share this one entry, reset each time, so what a caller writes to it is lost at the
    // next miss. HasKey tells a miss from an empty value.
    m_MissEntry = CKeyFileEntry();
    return &m_MissEntry;
}

bool CKeyFile::HasKey(const CString& path) const
{
    CString sectionName;
    CString key;
    if (!SplitPath(path, sectionName, key))
        return false;
    const Section* section = FindSection(sectionName);
    return section && FindInSection(*section, key);
}

bool CKeyFile::ListMissing(CStringList& list, bool sorted) const
{
    const auto addMissing = [&list](const Section& section) {
        for (const auto& entry : section.entries) {
            if (!entry->IsPresent())
                list.AddTail(section.name + "|" + entry->GetKey());
        }
    };
    // Sorted follows the order in which sections were added; otherwise they come grouped by the
    // length of their name.
    if (sorted) {
        for (const auto& section : m_Sections)
            addMissing(*section);
    } else {
        for (const auto& [length, sections] : m_LengthTable) {
            for (const Section* section : sections)
                addMissing(*section);
        }
    }
    // Also true when the caller's list already had something in it.
    return !list.IsEmpty();
}

bool CKeyFile::BeginIteration(DWORD& position)
{
    // A second iteration is refused while the flag is set. With no sections the start still
    // succeeds, and GetEntryCount gives 0.
    if (m_bIterating)
        return false;
    m_bIterating = true;
    position = 0;
    return true;
}

int CKeyFile::GetEntryCount(DWORD position) const
{
    if (!m_bIterating || position >= m_Sections.size())
        return 0;
    return static_cast<int>(m_Sections[position]->entries.size());
}

bool CKeyFile::GetEntryPath(DWORD position, int index, CString& path) const
{
    // GetEntryCount gives 0 for a bad position, so this one test guards both subscripts below.
    if (index < 0 || index >= GetEntryCount(position))
        return false;
    const Section& section = *m_Sections[position];
    path = section.name + "|" + section.entries[static_cast<size_t>(index)]->GetKey();
    return true;
}

bool CKeyFile::Next(DWORD& position) const
{
    // Of three sections the positions are 0 to 2; at 2 this returns false and leaves position
    // alone.
    if (!m_bIterating || position + 1 >= m_Sections.size())
        return false;
    ++position;
    return true;
}

void CKeyFile::Assign(const CKeyFile& other)
{
    // Clear would otherwise empty the source before it is copied.
    if (&other == this)
        return;
    Clear();
    m_strFilePath = other.m_strFilePath;
    for (const auto& source : other.m_Sections) {
        Section* section = AddSection(source->name, source->order);
        for (const auto& entry : source->entries)
            AddToSection(*section, std::make_unique<CKeyFileEntry>(*entry));
    }
    // Taken over last, so entries added later continue the source's numbering.
    m_nNextEntryOrder = other.m_nNextEntryOrder;
    m_nNextSectionOrder = other.m_nNextSectionOrder;
}

void CKeyFile::Clear()
{
    m_strFilePath.Empty();
    m_nNextEntryOrder = 0;
    m_nNextSectionOrder = 0;
    // The tables of raw pointers go before the sections they point to. Entry pointers handed out
    // earlier, spare ones included, are dead after this.
    m_LengthTable.clear();
    m_SectionIndex.clear();
    m_Sections.clear();
    m_SpareEntries.clear();
}
