/*
 * Switches the program's windows to another skin. LoadSkin suspends them, has LoadSkinConfig build
 * the settings from a copy of the default config plus the skin's own file, and then loads the
 * window records, the main one last. A config that does not parse or lacks values is reported in a
 * message box, and the internal skin is loaded in its place. m_nCurrentSkin names the chosen skin
 * only after all checks have passed.
 */
#include "skin/manager/SkinMgr.h"

#include "runtime/RuntimeServices.h"
#include "skin/manager/SkinFolders.h"

namespace {

CString JoinLines(const CStringList& names)
{
    CString text;
    for (POSITION pos = names.GetHeadPosition(); pos;)
        text += names.GetNext(pos) + "\n";
    return text;
}

// Writes a header value of the skin before its file is read, so that a file
// without it still names the skin; a value the schema lacks stays untouched.
void PresetText(CConfigTree& config, const char* key, const CString& text)
{
    if (CConfigValue* value = config.FindValue(key))
        value->GetVariant(0).SetString(text);
}

}  // namespace

void CSkinMgr::LoadSkin(int index)
{
    m_nPendingSkin = kNoPendingSkin;
    m_bSuspended = true;
    SuspendAll();

    if (!LoadSkinConfig(index)) {
        // The nested LoadSkin suspends again, so this call's SuspendAll is undone first. It also
        // copies the default config afresh, which drops what the rejected file put into
        // m_SkinConfig.
        ResumeAll();
        LoadSkin(kInternalSkin);
        return;
    }
    LoadColorTable();

    m_bSuspended = false;
    for (const auto& record : m_Records)
        LoadSkin_Main(*record);
    if (m_pMainRecord)
        LoadSkin_Main(*m_pMainRecord);
}

bool CSkinMgr::LoadSkinConfig(int index)
{
    m_SkinConfig.CopyFrom(m_DefaultConfig);
    SkinInfo* skin = GetSkinInfo(index);
    // The internal skin counts as current until the file has passed its checks. Without a SkinInfo
    // for the index, the copied defaults are the whole result.
    m_nCurrentSkin = kInternalSkin;
    if (!skin)
        return true;

    const CString path = FindSkinConfigFile(skin->strFolder);
    if (path.IsEmpty()) {
        skin->bFaulty = true;
        GetRuntimeServices().MessageBoxErrorTopmost("Skin '" + skin->strName + " - by " + skin->strAuthor +
                                                    "' seem to be delete or renamed since startup.");
        // True, since m_SkinConfig still holds the plain defaults and can be used without a second
        // load.
        return true;
    }

    // Without these, the texts copied from the default config would show for a skin whose file
    // leaves them out.
    PresetText(m_SkinConfig, "quorix_skin:name", skin->strFolder);
    PresetText(m_SkinConfig, "quorix_skin:date", "<Unknown>");
    PresetText(m_SkinConfig, "quorix_skin/author:name", "<Unknown>");
    if (!m_SkinConfig.LoadFile(path, ConfigParse_Variants, true)) {
        skin->bFaulty = true;
        CString text;
        text.Format("The following errors occured while loading 'skins/%s/quorix_skin.cfg' for skin: '%s':\n\n%s\n\n"
                    "Defaultskin will be loaded now!",
                    skin->strFolder.GetString(), skin->strName.GetString(),
                    m_SkinConfig.GetErrorReport().GetString());
        GetRuntimeServices().MessageBoxErrorTopmost(text);
        return false;
    }

    CStringList missing;
    CStringList incomplete;
    if (m_SkinConfig.FindIncompleteValues(missing, incomplete)) {
        skin->bFaulty = true;
        ReportInvalidSkinConfig(*skin, missing, incomplete);
        return false;
    }

    skin->bFaulty = false;
    m_nCurrentSkin = index;
    return true;
}

void CSkinMgr::ReportInvalidSkinConfig(const SkinInfo& skin, const CStringList& missing,
                                       const CStringList& incomplete)
{
    const char* folder = skin.strFolder.GetString();
    const char* name = skin.strName.GetString();
    const int missingCount = static_cast<int>(missing.GetCount());
    const int incompleteCount = static_cast<int>(incomplete.GetCount());
    CString text;
    CString part;
    if (missingCount == 1)
        part.Format("1 value is missing in 'skins/%s/quorix_skin.cfg' for skin: '%s':\n\n", folder, name);
    else if (missingCount > 1)
        part.Format("%d values are missing in 'skins/%s/quorix_skin.cfg' for skin: '%s':\n\n", missingCount, folder,
                    name);
    text += part + JoinLines(missing);

    // Emptied because with no incomplete values none of the branches below sets it, and the first
    // heading would be added twice. With 2 missing and 1 incomplete, the second heading is just
    // "and 1 value is incomplete"; with none missing, it names the file and skin itself.
    part.Empty();
    if (missingCount > 0 && incompleteCount == 1)
        part = "\n\nand 1 value is incomplete:\n\n";
    else if (missingCount > 0 && incompleteCount > 1)
        part.Format("\n\nand %d values are incomplete:\n\n", incompleteCount);
    else if (incompleteCount == 1)
        part.Format("1 value is incomplete in 'skins/%s/quorix_skin.cfg' for skin: '%s':\n\n", folder, name);
    else if (incompleteCount > 1)
        part.Format("%d values are incomplete in 'skins/%s/quorix_skin.cfg' for skin: '%s':\n\n", incompleteCount,
                    folder, name);
    text += part + JoinLines(incomplete);
    text += "\nDefaultskin will be loaded now!";
    GetRuntimeServices().MessageBoxErrorTopmost(text);
}
