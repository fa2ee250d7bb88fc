/*
 * Turns the lists gathered while skins load into message boxes. Errors and warnings name the
 * current skin, and ListEntries keeps long lists short enough for a box. An empty list shows
 * nothing, so callers need not test for it; the report on an unreadable configuration is the
 * exception and shows its text whole.
 */
#include "skin/manager/SkinMgr.h"

#include "runtime/RuntimeServices.h"

namespace {

// The entries, each on a line of its own, at most the first 20, then a note
// of how many more there were.
CString ListEntries(const CStringArray& entries, const char* moreWhat)
{
    CString text;
    const int count = static_cast<int>(entries.GetSize());
    for (int i = 0; i < count && i < CSkinMgr::kMaxReportEntries; ++i)
        text += entries[i] + "\n";
    // With the limit of 20, 23 errors give 20 lines and then "<3 additional errors ...>"; exactly
    // 20 give no note.
    if (count > CSkinMgr::kMaxReportEntries) {
        CString more;
        more.Format("<%d additional %s ...>\n", count - CSkinMgr::kMaxReportEntries, moreWhat);
        text += more;
    }
    return text;
}

}  // namespace

// The folder forms the path shown to the user, while the name is the skin's title; the two may
// differ.
void CSkinMgr::ReportUnreadableSkinConfig(const CString& folder, const CString& name, const CString& report)
{
    CString text;
    text.Format("The following errors occured while loading 'skins/%s/quorix_skin.cfg' for skin: '%s':\n\n%s\n\n"
                "Defaultskin will be loaded now!",
                folder.GetString(), name.GetString(), report.GetString());
    GetRuntimeServices().MessageBoxErrorTopmost(text);
}

void CSkinMgr::ReportIncompatibleSkins(const CStringArray& skins)
{
    if (skins.IsEmpty())
        return;
    CString text;
    if (skins.GetSize() == 1)
        text = "While updating the skin-cache the following skin has a incompatible config-version and will be "
               "ignored:\n\n";
    else
        text.Format("While updating the skin-cache the following %d skins have incompatible config-version and will "
                    "be ignored:\n\n",
                    static_cast<int>(skins.GetSize()));
    // The entries are appended after formatting, so a percent sign in one of them stays plain
    // text.
    text += ListEntries(skins, "incompatible skins");
    GetRuntimeServices().MessageBoxWarningTopmost(text);
}

void CSkinMgr::ReportErrors(const CStringArray& errors)
{
    if (errors.IsEmpty())
        return;
    // No skin information for the current index means the built-in skin, which then gets a fixed
    // name.
    const SkinInfo* skin = GetSkinInfo(m_nCurrentSkin);
    const CString name = skin ? skin->strName : CString("Default [Internal]");
    CString text;
    // Both wordings take exactly one string, the skin's name, so the same argument serves either;
    // a change to one must keep that.
    text.Format(errors.GetSize() == 1 ? "The following error occured while loading skin: '%s':\n\n"
                                      : "The following errors occured while loading skin: '%s':\n\n",
                name.GetString());
    text += ListEntries(errors, "errors");
    text += "\nDefaultskin will be loaded now!";
    GetRuntimeServices().MessageBoxErrorTopmost(text);
}

void CSkinMgr::ReportWarnings(const CStringArray& warnings)
{
    if (warnings.IsEmpty())
        return;
    const SkinInfo* skin = GetSkinInfo(m_nCurrentSkin);
    const CString name = skin ? skin->strName : CString("Default [Internal]");
    CString text;
    text.Format(warnings.GetSize() == 1 ? "The following warning occured while loading skin: '%s':\n\n"
                                        : "The following warnings occured while loading skin: '%s':\n\n",
                name.GetString());
    text += ListEntries(warnings, "warnings");
    // Nothing follows the list here, so the line end after the last entry would leave a blank line
    // in the box.
    text.TrimRight("\n");
    GetRuntimeServices().MessageBoxWarningTopmost(text);
}
