/*
 * Starts and stops the skin manager, and holds its colour lookups and the lists of live controls
 * and tooltips. LoadDefaultConfig must run before the manager counts as running: it parses the
 * built-in configuration, loads the internal skin, fills the skin cache and then switches to the
 * skin named in the settings. ExitSystem goes the other way, storing the choice before the windows
 * and their records are taken down. The constructor publishes the manager to the skinned controls
 * and to the window timer procedure, and the destructor withdraws it.
 */
#include "skin/manager/SkinMgr.h"

#include "config/ConfigStores.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiResource.h"
#include "runtime/text/Conversions.h"
#include "runtime/log/DumpContext.h"
#include "runtime/RuntimeServices.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/images/SkinResourcesAhead.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/loading/SkinImageFiles.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT kDefaultConfigResource = 802;
// In the order of CSkinMgr::MenuGlyph.
constexpr UINT kGlyphResources[] = {505, 502, 504, 506, 508};

// The colours that mark the parts of the map images; null for the unused slots 8 and 35.
constexpr const char* kMapColorTexts[CSkinMgr::kMapColorCount] = {
    "#00FF00", "#FFFFFF", "#9B9B9B", "#EBEBEB", "#878787", "#D7D7D7", "#C3C3C3", "#AFAFAF", nullptr,
    "#FFFFFF", "#EBEBEB", "#D7D7D7", "#C3C3C3", "#AFAFAF", "#9B9B9B", "#878787", "#737373",
    "#00FFFF", "#00E6FF", "#00CDFF", "#00B4FF", "#009BFF", "#0082FF", "#0069FF", "#0050FF",
    "#0037FF", "#001EFF", "#0005FF", "#0000EB", "#0000D2", "#0000B9", "#000073", "#0000A0", "#000087", "#00006E",
    nullptr,
    "#AFAFAF", "#7D7D7D", "#00FFFF", "#00CDFF", "#009BFF", "#00FFFF", "#00CDFF", "#009BFF",
    "#FFFF0F", "#FFCD0F", "#FF9B0F", "#00FFFF", "#00CDFF", "#009BFF", "#FFFF0F", "#FFFF00",
    "#FF0000", "#FF00FF", "#FFA032", "#F09123", "#0000EB", "#FFFF00", "#00FFFF", "#00B4FF",
    "#0069FF", "#001EFF", "#00FFFF", "#00B4FF", "#0069FF", "#001EFF", "#FFFFFF", "#EBEBEB",
    "#D7D7D7", "#FFFFFF", "#FFFFFF", "#EBEBEB", "#D7D7D7", "#C3C3C3", "#AFAFAF", "#9B9B9B", "#878787", "#737373",
    "#FFFF00",
};

// Holds the skin's folder name, not its cache index, so the choice still fits when the cache is
// filled in another order. An empty value or "N/A" selects the built-in skin.
constexpr const char* kSkinSetting = "quorix_cfg/skin_mgr:skin";
constexpr const char* kDockingSetting = "quorix_cfg/window:docking";

}  // namespace

// The constructor does not set this; it sets the private s_pInstance.
CSkinMgr* GSkinMgr = nullptr;

CSkinMgr::CSkinMgr()
{
    for (int i = 0; i < kGlyphCount; ++i)
        m_hGlyphs[static_cast<size_t>(i)] = LoadBitmapA(nullptr, MAKEINTRESOURCEA(kGlyphResources[i]));
    for (int i = 0; i < kMapColorCount; ++i) {
        const char* text = kMapColorTexts[i];
        // CLR_INVALID is no RGB colour, so an unused slot cannot be mistaken for a real mark such
        // as black.
        m_MapColors[static_cast<size_t>(i)] = text ? TextToColor(text) : CLR_INVALID;
    }
    SetPartOriginTags();
    // Hands out the address of a member, so the destructor has to withdraw it before the manager's
    // memory goes.
    SetSkinControlsServices(&m_ControlsServices);
    s_pInstance = this;
}

CSkinMgr::~CSkinMgr()
{
    // Both pointers are cleared only if they still refer to this manager; one installed later by
    // another object is left in place.
    if (s_pInstance == this)
        s_pInstance = nullptr;
    if (&GetSkinControlsServices() == &m_ControlsServices)
        SetSkinControlsServices(nullptr);
    for (HBITMAP glyph : m_hGlyphs) {
        if (glyph)
            DeleteObject(glyph);
    }
}

COLORREF CSkinMgr::GetColor(int index) const
{
    if (index < 0 || index >= kColorCount)
        return RGB(0, 0, 0);
    return m_Colors[static_cast<size_t>(index)];
}

// The stored level goes into all three channels: a level of 128 gives RGB(128, 128, 128).
COLORREF CSkinMgr::GetGreyColor(int index) const
{
    if (index < 0 || index >= kColorCount)
        return RGB(0, 0, 0);
    const BYTE level = m_Greys[static_cast<size_t>(index)];
    return RGB(level, level, level);
}

COLORREF CSkinMgr::GetMapColor(int index) const
{
    if (index < 0 || index >= kMapColorCount)
        return CLR_INVALID;
    return m_MapColors[static_cast<size_t>(index)];
}

// The list does not own its controls and does not check for duplicates: a control registered twice
// needs two calls to UnregisterControl, which removes one entry at a time.
void CSkinMgr::RegisterControl(CSkinCtrl* control)
{
    m_Controls.push_back(control);
}

void CSkinMgr::UnregisterControl(CSkinCtrl* control)
{
    const auto found = std::find(m_Controls.begin(), m_Controls.end(), control);
    if (found != m_Controls.end())
        m_Controls.erase(found);
    // Asks the vector to give back its capacity once the last control is gone; erase alone keeps
    // it.
    if (m_Controls.empty())
        m_Controls.shrink_to_fit();
}

void CSkinMgr::RegisterTooltip(CPPTooltip* tooltip)
{
    m_Tooltips.push_back(tooltip);
}

// A tooltip that is not in the list is ignored, so a second call does no harm.
void CSkinMgr::UnregisterTooltip(CPPTooltip* tooltip)
{
    const auto found = std::find(m_Tooltips.begin(), m_Tooltips.end(), tooltip);
    if (found != m_Tooltips.end())
        m_Tooltips.erase(found);
}

bool CSkinMgr::LoadDockingConfig()
{
    m_bDocking = g_ConfigSettings.GetValue(kDockingSetting).GetVariant(0).GetBool();
    return m_bDocking;
}

// The present flag separates the two failures for the caller: false means the resource was not
// found, true with a false result means its text did not parse and m_SkinConfig has the error
// report.
bool CSkinMgr::ReadBuiltInSkinConfig(bool& present)
{
    const BYTE* data = nullptr;
    DWORD size = 0;
    present = LoadResourceData(kDefaultConfigResource, "Config", data, size);
    if (!present)
        return false;
    // The copy adds the terminating null that c_str() promises; the resource is only a pointer and
    // a size.
    const std::string text(reinterpret_cast<const char*>(data), size);
    m_bBuiltInSkinConfig = m_SkinConfig.Parse(text.c_str(), ConfigParse_Full, false);
    return m_bBuiltInSkinConfig;
}

// The order matters: the internal skin comes first so that a skin is in force before the
// configured one is tried, and the cache must be filled before it can be searched. If the setting
// names a folder that is not found, no pictures were started early, so the main window's alone are
// started near the end. False is returned only when the built-in configuration or skin fails.
bool CSkinMgr::LoadDefaultConfig()
{
    LoadDockingConfig();
    // The built-in skin shows when no other is set: its pictures are decoded
    // from now on, its elements' (loaded first, right here) and then the main
    // window's, until the main window's build takes them.
    const CString configured = g_ConfigSettings.GetValue(kSkinSetting).GetVariant(0).GetCString();
    if (!m_pMainRecord && (configured.IsEmpty() || configured.CompareNoCase("N/A") == 0)) {
        std::vector<UINT> pictures = BuiltInElementResources();
        const std::vector<UINT> mainWindow = BuiltInMainWindowResources();
        // The element pictures stay in front because LoadSkin below needs them first.
        pictures.insert(pictures.end(), mainWindow.begin(), mainWindow.end());
        m_pMainWindowAhead = std::make_unique<SkinResourcesAhead>(pictures);
    }

    bool present = false;
    if (!ReadBuiltInSkinConfig(present)) {
        if (!present) {
            GetRuntimeServices().MessageBoxErrorTopmost(
                "FATAL: Unable to load default-skin-config from resources\n\n'quorix.exe' seems to be demaged. It "
                "will close now! Reinstall Quorix to fix this problem.");
            return false;
        }
        CString message;
        message.Format("FATAL: The following errors occured while loading default-skin-config:\n\n%s\n\n'quorix.exe' "
                       "seems to be demaged. It will close now! Reinstall Quorix to fix this problem.",
                       m_SkinConfig.GetErrorReport().GetString());
        GetRuntimeServices().MessageBoxErrorTopmost(message);
        return false;
    }

    // LoadSkin returns nothing, so a failure of the internal skin shows in m_bFatal.
    LoadSkin(kInternalSkin);
    if (m_bFatal)
        return false;
    EnumerateSkins();

    bool loaded = false;
    if (!configured.IsEmpty() && configured.CompareNoCase("N/A") != 0) {
        // With 120 cached skins the indexes 0 to 98 are searched; a match at 99 or above is not
        // found.
        const int searched = std::min(GetSkinCount(), kMaxConfiguredSkinIndex);
        for (int i = 0; i < searched && !loaded; ++i) {
            if (m_SkinCache[static_cast<size_t>(i)]->strFolder.CompareNoCase(configured) == 0) {
                LoadSkin(i);
                // Records that the folder was matched and handed to LoadSkin, which ends the loop.
                loaded = true;
            }
        }
    }
    if (!loaded) {
        DumpContext::Log(GDumpContext, "SkinMgr: Unable to load skin: %s", configured.GetString());
        // The chosen skin is there but unreadable: the user is told why the built-in one shows.
        for (const auto& [folder, report] : m_UnreadableSkins)
            if (folder.CompareNoCase(configured) == 0)
                ReportUnreadableSkinConfig(folder, folder, report);
    }

    // The main window is built once the managers after this one have started.
    if (m_pMainRecord || GetSkinInfo(m_nCurrentSkin))
        m_pMainWindowAhead.reset();
    else if (!m_pMainWindowAhead)
        m_pMainWindowAhead = std::make_unique<SkinResourcesAhead>(BuiltInMainWindowResources());
    // Reached only on success: each early return above leaves the flag as it was.
    m_bRunning = true;
    return true;
}

void CSkinMgr::ExitSystem()
{
    m_bRunning = false;
    m_pMainWindowAhead.reset();

    // If the setting does not exist, nothing is stored and none is created.
    if (CConfigValue* setting = g_ConfigSettings.FindValue(kSkinSetting)) {
        const SkinInfo* current = GetSkinInfo(m_nCurrentSkin);
        // The internal skin has index -1 and no cache entry, so "N/A" is written, which
        // LoadDefaultConfig reads as the built-in skin at the next start.
        setting->GetVariant(0).SetString(current ? current->strFolder.GetString() : "N/A");
    }

    // Runs while the manager's window records still exist; they are detached below.
    GetSkinManagerServices().DestroyComponentWindows(*this);

    if (m_pMainRecord)
        DetachRecord(m_pMainRecord.get());
    // Takes the front record anew each time instead of iterating, as detaching changes the vector.
    // The loop relies on DetachRecord removing the record from m_Records; otherwise it would not
    // end.
    while (!m_Records.empty())
        DetachRecord(m_Records.front().get());
}
