/*
 * Hands out the installed services or, with none installed, g_none, whose base-class answers are
 * no menu, no window and no key taken, so callers always get an object.
 */
#include "components/playlist/PlaylistWindowServices.h"

#include <atomic>

namespace {
PlaylistWindowServices g_none;
std::atomic<PlaylistWindowServices*> g_installed{nullptr};
}  // namespace

bool PlaylistWindowServices::BuildContextMenu(int, HMENU& menu)
{
    menu = nullptr;
    return false;
}

CWnd* PlaylistWindowServices::MainWnd_Get() { return nullptr; }

void PlaylistWindowServices::MainWnd_ScheduleForeground() {}

bool PlaylistWindowServices::MainWnd_PreTranslateKey(MSG*) { return false; }

PlaylistWindowServices& GetPlaylistWindowServices()
{
    // Loaded once, so the test and the use see the same pointer.
    PlaylistWindowServices* installed = g_installed.load();
    return installed ? *installed : g_none;
}

void SetPlaylistWindowServices(PlaylistWindowServices* services) { g_installed.store(services); }
