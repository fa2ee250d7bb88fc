/*
 * Moves the address list between memory and a section of the database through an MFC archive. Both
 * directions hold the database lock while they touch the section, and they must agree on the order
 * of tag, count and strings.
 */
#include "dialogs/URLHistory.h"

#include "runtime/files/DatabaseMgr.h"

#include <vector>

namespace {

constexpr char kSection[] = "URL";
constexpr LONG kTag = 108;

}  // namespace

void LoadURLHistory(CNamedStringList& history)
{
    if (!GDatabaseMgr)
        return;
    // Read into a temporary first: if the count says 5 and only three strings are there, the
    // fourth read throws, complete stays false and the history is left untouched.
    std::vector<CString> read;
    bool complete = false;
    GDatabaseMgr->Lock();
    if (CMemFile* section = GDatabaseMgr->GetSection(kSection, false)) {
        try {
            CArchive archive(section, CArchive::load);
            LONG tag = 0;
            LONG count = 0;
            archive >> tag;
            if (tag == kTag) {
                archive >> count;
                for (LONG i = 0; i < count; ++i) {
                    CString url;
                    archive >> url;
                    read.push_back(url);
                }
                complete = true;
            }
        } catch (CException* error) {
            // MFC throws exceptions as pointers that the catcher must free. Ending it here also
            // lets the Unlock below run.
            error->Delete();
        }
    }
    GDatabaseMgr->Unlock();
    if (complete)
        for (const CString& url : read)
            history.AddIfAbsent(url);
}

void SaveURLHistory(const CNamedStringList& history)
{
    if (!GDatabaseMgr)
        return;
    // Held over the whole rewrite, so that an autosave never sees it half written.
    GDatabaseMgr->Lock();
    GDatabaseMgr->ClearSection(kSection);
    if (CMemFile* section = GDatabaseMgr->GetSection(kSection, true)) {
        CArchive archive(section, CArchive::store);
        archive << kTag << static_cast<LONG>(history.GetCount());
        for (int i = 0; i < history.GetCount(); ++i)
            archive << history.GetAt(i);
        // Writes out what the archive still buffers while the lock is held.
        archive.Close();
    }
    GDatabaseMgr->Unlock();
}
