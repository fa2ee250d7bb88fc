#include "skin/manager/SkinMgr.h"

#include "platform/win32/Window.h"
#include "runtime/RuntimeServices.h"
#include "skin/controls/images/SkinResourcesAhead.h"
#include "skin/manager/loading/SkinFolders.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/loading/SkinImageFiles.h"

#include <optional>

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
    // Once the built-in skin has failed the program is closing: nothing is left to fall back on.
    if (m_bFatal)
        return;
    m_nPendingSkin = kNoPendingSkin;
    m_bSuspended = true;
    SkinManagerServices& services = GetSkinManagerServices();
    services.SavePlayerStateAndStop();
    SuspendAll();
    if (services.TearDownComponentFrames(*this))
        m_bReopenToolpool = true;

    if (!LoadSkinConfig(index)) {
        ResumeAll();
        LoadSkin(kInternalSkin);
        return;
    }

    CStringArray errors;
    LoadSkinElements(errors);
    if (!errors.IsEmpty()) {
        FailSkin(errors);
        return;
    }

    m_bRebuilt = true;
    m_bSuspended = false;
    // A window whose build fails has loaded the built-in skin in full already.
    const int loaded = m_nCurrentSkin;
    const auto replaced = [&] { return m_bFatal || m_nCurrentSkin != loaded; };
    for (const auto& record : m_Records) {
        LoadSkin_Main(*record);
        if (replaced())
            return;
    }
    if (m_bReopenToolpool && !m_pToolpoolWnd)
        services.CreateToolpool(*this);
    m_bReopenToolpool = false;
    if (m_pMainRecord)
        LoadSkin_Main(*m_pMainRecord);
    if (replaced())
        return;
    services.ApplySkinToComponents(*this);
    services.RestorePlayerState();
}

void CSkinMgr::LoadSkinElements(CStringArray& errors)
{
    SkinImageSource source;
    if (const SkinInfo* skin = GetSkinInfo(m_nCurrentSkin)) {
        source.builtIn = false;
        source.folder = GetSkinsFolder() + skin->strFolder;
    }
    // The built-in skin's pictures are decoded on a few threads at once while
    // the loader takes them in turn (at start since the skin manager's start).
    std::optional<SkinResourcesAhead> ahead;
    if (source.builtIn && !m_pMainWindowAhead)
        ahead.emplace(BuiltInElementResources());
    // Each group stands on the ones before it: the first that fails ends the load.
    LoadDialogFrame(source, errors) && LoadDialogCloseButton(source, errors) && LoadSlidebar(source, errors) &&
        LoadScrollbar(source, errors) && LoadCheckbox(source, errors) && LoadPushButton(source, errors) &&
        LoadLayers(source, errors);
    if (errors.IsEmpty())
        LoadColorTable();
}

void CSkinMgr::FailSkin(const CStringArray& errors)
{
    ReportErrors(errors);
    SkinInfo* skin = GetSkinInfo(m_nCurrentSkin);
    if (!skin) {
        FailBuiltInSkin();
        return;
    }
    skin->bFaulty = true;
    m_nCurrentSkin = kInternalSkin;
    ResumeAll();
    LoadSkin(kInternalSkin);
}

void CSkinMgr::FailBuiltInSkin()
{
    m_bFatal = true;
    GetRuntimeServices().MessageBoxErrorTopmost(
        "FATAL: The default-skin in the resources could not be loaded.\n\n'quorix.exe' seems to be demaged. It will "
        "close now! Reinstall Quorix to fix this problem.");
    // During start-up the caller ends the program; later the message loop ends here.
    if (m_bRunning)
        PostQuitMessage(1);
}

bool CSkinMgr::LoadSkinConfig(int index)
{
    // Every skin's configuration lies over the built-in one, which read
    // without fault at start.
    bool present = false;
    if (!m_bBuiltInSkinConfig)
        ReadBuiltInSkinConfig(present);
    SkinInfo* skin = GetSkinInfo(index);
    m_nCurrentSkin = kInternalSkin;
    if (!skin)
        return true;
    m_bBuiltInSkinConfig = false;

    const CString path = FindSkinConfigFile(skin->strFolder);
    if (path.IsEmpty()) {
        skin->bFaulty = true;
        GetRuntimeServices().MessageBoxErrorTopmost("Skin '" + skin->strName + " - by " + skin->strAuthor +
                                                    "' seem to be delete or renamed since startup.");
        return true;
    }

    PresetText(m_SkinConfig, "quorix_skin:name", skin->strFolder);
    PresetText(m_SkinConfig, "quorix_skin:date", "<Unknown>");
    PresetText(m_SkinConfig, "quorix_skin/author:name", "<Unknown>");
    if (!m_SkinConfig.LoadFile(path, ConfigParse_Variants, true)) {
        skin->bFaulty = true;
        ReportUnreadableSkinConfig(skin->strFolder, skin->strName, m_SkinConfig.GetErrorReport());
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
