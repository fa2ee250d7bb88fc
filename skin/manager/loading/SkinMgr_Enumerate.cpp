/*
 * Rebuilds the list of selectable skins from the folders on disk and keeps the loaded skin
 * selected across the rebuild. Each folder's configuration is read for its header; unreadable and
 * incompatible skins are set aside for reporting, the rest are sorted by name. Since an index is a
 * position in that list, the loaded skin is found again by folder and loaded anew.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/mfc/files/FileFind.h"
#include "runtime/log/DumpContext.h"
#include "skin/manager/loading/SkinFolders.h"

#include <algorithm>

namespace {

constexpr const char* kSupportedConfigFormat = "0.1.1.2";

// The header keys of a skin configuration, in the order they are registered.
constexpr const char* kHeaderKeys[] = {
    "quorix_skin:name",        "quorix_skin:date",           "quorix_skin/author:name",
    "quorix_skin/author:contact", "quorix_skin/version:skin", "quorix_skin/version:config_format",
};

CString HeaderText(CConfigTree& config, const char* key)
{
    return config.GetValue(key).GetVariant(0).GetCString();
}

}  // namespace

// Null stands for the built-in skin in the loading code, which passes indexes outside the list on
// purpose. The cache owns the result, so the pointer is invalid after the next EnumerateSkins.
SkinInfo* CSkinMgr::GetSkinInfo(int index) const
{
    if (index < 0 || index >= GetSkinCount())
        return nullptr;
    return m_SkinCache[static_cast<size_t>(index)].get();
}

void CSkinMgr::EnumerateSkins()
{
    // Copied before the cache is cleared, because the record holding the name goes with it.
    CString loadedFolder;
    const bool hadLoaded = m_nCurrentSkin >= 0 && m_nCurrentSkin < GetSkinCount();
    if (hadLoaded)
        loadedFolder = m_SkinCache[static_cast<size_t>(m_nCurrentSkin)]->strFolder;
    m_SkinCache.clear();
    m_UnreadableSkins.clear();

    CStringArray incompatible;
    CFileFind finder;
    for (BOOL more = finder.FindFile(GetSkinsFolder() + "*"); more;) {
        // FindNextFile returns zero while the last match is still to be handled, so the result is
        // kept for the loop condition and the body runs once more.
        more = finder.FindNextFile();
        if (!finder.IsDirectory() || finder.IsDots())
            continue;
        const CString folder = finder.GetFileName();
        const CString path = FindSkinConfigFile(folder);
        if (path.IsEmpty())
            continue;

        CConfigTree config;
        // Presets stand in for headers the file omits. A skin without a config_format thus keeps
        // "<unknown>", fails the comparison below and counts as incompatible.
        for (const char* key : kHeaderKeys)
            config.GetOrAddValue(key, ConfigKind_String, 1, 1).SetFirstString("<unknown>");
        if (!config.LoadFile(path, ConfigParse_Variants, true)) {
            DumpContext::Log(GDumpContext, "SkinMgr: Found Skin, but failed loading: %s, due to: %s",
                             folder.GetString(), config.GetErrorReport().GetString());
            m_UnreadableSkins.emplace_back(folder, config.GetErrorReport());
            continue;
        }

        auto info = std::make_unique<SkinInfo>();
        info->strFolder = folder;
        info->strName = HeaderText(config, "quorix_skin:name");
        info->strDate = HeaderText(config, "quorix_skin:date");
        info->strAuthor = HeaderText(config, "quorix_skin/author:name");
        info->strContact = HeaderText(config, "quorix_skin/author:contact");
        info->strConfigFormat = HeaderText(config, "quorix_skin/version:config_format");
        if (info->strConfigFormat.CompareNoCase(kSupportedConfigFormat) != 0) {
            incompatible.Add(info->strName + " - [" + folder + "]");
            continue;
        }
        DumpContext::Log(GDumpContext, "SkinMgr: Found Skin: %s - by %s", info->strName.GetString(),
                         info->strAuthor.GetString());
        m_SkinCache.push_back(std::move(info));
    }

    ReportIncompatibleSkins(incompatible);
    // Has to precede the search below, which hands LoadSkin a final index. Equal names may land in
    // either order.
    std::sort(m_SkinCache.begin(), m_SkinCache.end(),
              [](const auto& a, const auto& b) { return a->strName.CompareNoCase(b->strName) < 0; });

    if (!hadLoaded)
        return;
    for (int i = 0; i < GetSkinCount(); ++i) {
        // If a new skin sorts ahead of the loaded one, index 2 becomes 3, while the folder still
        // matches.
        if (m_SkinCache[static_cast<size_t>(i)]->strFolder == loadedFolder) {
            LoadSkin(i);
            return;
        }
    }
    // The loaded skin's folder is gone: its index would now name another
    // skin, which the reports and the stored setting would then take for it.
    m_nCurrentSkin = kInternalSkin;
}
