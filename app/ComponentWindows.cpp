#include "app/ComponentWindows.h"

#include "runtime/DumpContext.h"

#include <atomic>

namespace {

// Each call is logged, so that a session with "-console" shows what the
// missing windows would have done.
class NullComponentWindows final : public ComponentWindows {
public:
    void CreateWindows(CSkinMgr&, CWnd*) override { Note("CreateWindows"); }
    void DestroyWindows(CSkinMgr&) override { Note("DestroyWindows"); }
    void Playlist_StoreRows(CSkinMgr&) override { Note("Playlist_StoreRows"); }
    void Playlist_SetDirty() override { Note("Playlist_SetDirty"); }
    void Playlist_Redraw() override { Note("Playlist_Redraw"); }
    void Playlist_Refresh(bool) override { Note("Playlist_Refresh"); }
    void Playlist_UpdateScrollbarRange() override { Note("Playlist_UpdateScrollbarRange"); }
    void Playlist_UpdateScrollbarPos() override { Note("Playlist_UpdateScrollbarPos"); }
    void Playlist_FollowAppend() override { Note("Playlist_FollowAppend"); }
    void Playlist_FollowPlayingSong() override { Note("Playlist_FollowPlayingSong"); }
    void Playlist_SetCurSel(int32_t) override { Note("Playlist_SetCurSel"); }
    int32_t Playlist_GetTopIndex() override { return 0; }
    void Playlist_SetTopIndex(int32_t) override { Note("Playlist_SetTopIndex"); }
    void Playlist_RemoveAt(int32_t, ULONGLONG) override { Note("Playlist_RemoveAt"); }

    void Skin_UpdateButton(int32_t) override { Note("Skin_UpdateButton"); }
    void Skin_SetButtonState(int32_t, bool) override { Note("Skin_SetButtonState"); }
    void Skin_Progbar_UpdateValue(int32_t) override { Note("Skin_Progbar_UpdateValue"); }
    void Skin_UpdateProgbarSyncTasks(const char*) override { Note("Skin_UpdateProgbarSyncTasks"); }
    void Skin_Infobox_UpdateGeneral(int32_t, int32_t, int32_t) override { Note("Skin_Infobox_UpdateGeneral"); }
    void Skin_Infobox_ShowMessage(int32_t, bool) override { Note("Skin_Infobox_ShowMessage"); }
    void Skin_Infobox_UpdateTime() override { Note("Skin_Infobox_UpdateTime"); }

    bool XVF_Exists() override { return false; }
    bool XVF_IsVisible() override { return false; }
    bool XVF_IsFrameTaskRunning() override { return false; }
    int32_t XVF_GetMode() override { return 0; }
    void XVF_Invalidate() override { Note("XVF_Invalidate"); }
    void XVF_UpdateDoFrameTask() override { Note("XVF_UpdateDoFrameTask"); }
    void XVF_UpdateActiveState() override { Note("XVF_UpdateActiveState"); }
    void XVF_ClearVUMeterHistory() override { Note("XVF_ClearVUMeterHistory"); }
    void XVF_SampleLevels() override { Note("XVF_SampleLevels"); }
    void XVF_AddColumn() override { Note("XVF_AddColumn"); }
    bool Plugins_InitSystem() override
    {
        Note("Plugins_InitSystem");
        return true;
    }
    void Plugins_ExitSystem() override { Note("Plugins_ExitSystem"); }

    void Toolpool_UpdateRecorderState() override { Note("Toolpool_UpdateRecorderState"); }
    float Toolpool_GetEqualizerBand(int32_t) override { return 50.0f; }

    bool Splash_InitSystem() override
    {
        Note("Splash_InitSystem");
        return true;
    }
    void Splash_ExitSystem() override { Note("Splash_ExitSystem"); }
    void Splash_ShowSong(const CSong*, const CString&) override { Note("Splash_ShowSong"); }
    void Splash_UpdateSong(const CSong*, const CString&) override { Note("Splash_UpdateSong"); }

    void Tray_UpdateIcon(int32_t) override { Note("Tray_UpdateIcon"); }
    void Tray_SetTooltipText(const CString&) override { Note("Tray_SetTooltipText"); }
    void Tray_CheckExistance() override { Note("Tray_CheckExistance"); }

    void ExportStatistic() override { Note("ExportStatistic"); }
    void ExportStatisticOnEvent() override { Note("ExportStatisticOnEvent"); }

private:
    static void Note(const char* call) { DumpContext::Log(GDumpContext, "ComponentWindows: %s (not available)", call); }
};

NullComponentWindows g_null;
std::atomic<ComponentWindows*> g_installed{nullptr};

}  // namespace

ComponentWindows& GetComponentWindows()
{
    ComponentWindows* installed = g_installed.load();
    return installed ? *installed : g_null;
}

void SetComponentWindows(ComponentWindows* windows)
{
    g_installed.store(windows);
}
