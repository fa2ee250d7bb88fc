/*
 * Keeps one GDI font with a reference count for each distinct mix of height, face, weight,
 * underline and italic, and hands out ids for them. Share looks for an equal record and has
 * CreateRecord make one when there is none. A record's font stays as it was made: the setters copy
 * it, release the old id and share the changed copy, so other users of the old record see no
 * change.
 */
#include "skin/controls/images/FontMgr.h"

#include "platform/win32/gdi/Font.h"
#include "platform/win32/Gdi.h"
#include "runtime/log/DumpContext.h"
#include "runtime/drawing/TextMeasure.h"

#include <algorithm>
#include <cstring>

CFontMgr* GFontMgr = nullptr;

namespace {

LOGFONTA MakeLogFont(int height, const CString& face, int weight, bool underline, bool italic)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    font.lfUnderline = underline ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    // The copy stops one byte short of the field; the structure was zeroed, so a longer face name
    // is cut but still terminated.
    std::strncpy(font.lfFaceName, face.GetString(), sizeof(font.lfFaceName) - 1);
    return font;
}

bool SameFont(const LOGFONTA& a, const LOGFONTA& b)
{
    // These five fields are the ones MakeLogFont takes from its caller; the character set is the
    // same in all, so it needs no comparing.
    return a.lfHeight == b.lfHeight && CString(a.lfFaceName).CompareNoCase(b.lfFaceName) == 0 &&
           a.lfWeight == b.lfWeight && a.lfUnderline == b.lfUnderline && a.lfItalic == b.lfItalic;
}

}  // namespace

CFontMgr::~CFontMgr()
{
    for (const auto& record : m_records)
        if (record->handle)
            DeleteObject(record->handle);
}

CFontMgr::Record* CFontMgr::Find(int id) const
{
    // Must come before the cast below, which would turn -1 into a large unsigned id.
    if (id < 0)
        return nullptr;
    const auto it = std::find_if(m_records.begin(), m_records.end(),
                                 [id](const auto& r) { return r->id == static_cast<UINT>(id); });
    return it == m_records.end() ? nullptr : it->get();
}

int CFontMgr::CreateRecord(const LOGFONTA& font)
{
    auto record = std::make_unique<Record>();
    // Ids count up and a released one is not handed out again, so an old id does not reach a newer
    // font.
    record->id = m_nextId++;
    record->font = font;
    record->handle = CreateFontIndirectA(&font);
    m_records.push_back(std::move(record));
    return static_cast<int>(m_records.back()->id);
}

int CFontMgr::Share(const LOGFONTA& font)
{
    for (const auto& record : m_records)
        if (SameFont(record->font, font)) {
            // The new user's reference. A record made by CreateRecord starts at 1 and needs no
            // such step.
            ++record->references;
            return static_cast<int>(record->id);
        }
    return CreateRecord(font);
}

int CFontMgr::Acquire(int tenthsOfPoint, const CString& face)
{
    return Share(MakeLogFont(PointSizeToHeight(tenthsOfPoint), face, FW_NORMAL, false, false));
}

void CFontMgr::Release(int& id)
{
    Record* record = Find(id);
    if (!record)
        return;
    // The caller's id is cleared even when other users keep the record alive.
    id = -1;
    if (--record->references > 0)
        return;
    // Last reference gone: an HFONT that someone fetched earlier through GetFont ends here too.
    DeleteObject(record->handle);
    m_records.erase(std::find_if(m_records.begin(), m_records.end(), [record](const auto& r) { return r.get() == record; }));
}

HFONT CFontMgr::GetFont(int id) const
{
    const Record* record = Find(id);
    return record ? record->handle : nullptr;
}

void CFontMgr::GetLogFont(int id, LOGFONTA& font) const
{
    if (const Record* record = Find(id))
        font = record->font;
}

void CFontMgr::SetSize(int& id, int tenthsOfPoint)
{
    const Record* record = Find(id);
    if (!record)
        return;
    // A copy, because Release below may destroy the record it comes from.
    LOGFONTA font = record->font;
    const int height = PointSizeToHeight(tenthsOfPoint);
    if (font.lfHeight == height)
        return;
    font.lfHeight = height;
    // With two users on record 0 and next id 1, a new size for one drops record 0 to one reference
    // and moves that user to record 1, unless an equal font is already cached. A sole user's old
    // font is freed before the new one is made.
    Release(id);
    id = Share(font);
}

void CFontMgr::SetFaceName(int& id, const CString& face)
{
    const Record* record = Find(id);
    if (!record || face.CompareNoCase(record->font.lfFaceName) == 0)
        return;
    // Built before the release, while the record still exists; everything but the face is carried
    // over.
    LOGFONTA font = MakeLogFont(record->font.lfHeight, face, record->font.lfWeight, record->font.lfUnderline,
                             record->font.lfItalic);
    Release(id);
    id = Share(font);
}

void CFontMgr::SetStyle(int& id, int style, int value)
{
    const Record* record = Find(id);
    if (!record)
        return;
    LOGFONTA font = record->font;
    switch (style) {
    case kWeight:
        if (font.lfWeight == value)
            return;
        font.lfWeight = value;
        break;
    case kUnderline:
        // Any non-zero value counts as 1, so that equal fonts also compare equal in SameFont. The
        // weight above is taken as given, for example 700 for bold.
        if (font.lfUnderline == (value ? 1 : 0))
            return;
        font.lfUnderline = value ? 1 : 0;
        break;
    case kItalic:
        if (font.lfItalic == (value ? 1 : 0))
            return;
        font.lfItalic = value ? 1 : 0;
        break;
    // An unknown style leaves the id and its reference as they were.
    default: return;
    }
    Release(id);
    id = Share(font);
}

CString CFontMgr::Describe(int id) const
{
    const Record* record = Find(id);
    if (!record)
        return CString();
    const LOGFONTA& f = record->font;
    const char* weight = f.lfWeight == FW_NORMAL ? "normal" : f.lfWeight == FW_BOLD ? "bold" : "unknown";
    CString text;
    text.Format("Facename:%s | Height:%d | Weight: %s | Italic:%s | Underlined:%s", f.lfFaceName,
                static_cast<int>(f.lfHeight), weight, f.lfItalic ? "true" : "false", f.lfUnderline ? "true" : "false");
    return text;
}

void CFontMgr::Dump() const
{
    if (m_records.empty()) {
        DumpContext::LogConsole2(GDumpContext, "No Fonts acquired");
        return;
    }
    int references = 0;
    for (const auto& record : m_records)
        references += record->references;
    DumpContext::LogConsole2(GDumpContext, "%d Fonts", static_cast<int>(m_records.size()));
    DumpContext::LogConsole2(GDumpContext, "%d References", references);
    DumpContext::LogConsole2(GDumpContext, "%s", CString('-', 86).GetString());
    int position = 0;
    for (const auto& record : m_records)
        DumpContext::LogConsole2(GDumpContext, "%d. ID=%d Name=\"%s\" Height=%d Refs=%d", position++,
                                 static_cast<int>(record->id), record->font.lfFaceName,
                                 static_cast<int>(record->font.lfHeight), record->references);
}
