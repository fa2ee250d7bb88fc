#pragma once
// What the component windows need of the layers above them (the dialogs and
// the shell). The program installs its implementation at start-up; until then
// (and in tests that install nothing) the calls log and do nothing.

#include "platform/win32/Types.h"

#include <vector>

class ComponentServices {
public:
    virtual ~ComponentServices() = default;

    // Runs the song information dialog modally over the songs with these ids
    // (in the order the user selected them); those no longer in the playlist
    // are left out.
    virtual void RunSongInfoDialog(const std::vector<DWORD>& songIDs);
};

// The installed services, or the logging fallback; never null.
ComponentServices& GetComponentServices();
// Null restores the fallback. The services must outlive their installation.
void SetComponentServices(ComponentServices* services);
