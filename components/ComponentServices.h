#pragma once
// What the component windows need of the layers above them (the dialogs and
// the shell). The program installs its implementation at start-up; until then
// (and in tests that install nothing) the calls log and do nothing.

#include <vector>

class CSong;

class ComponentServices {
public:
    virtual ~ComponentServices() = default;

    // Runs the song information dialog modally over the given songs (in the
    // order the user selected them); they stay owned by the playlist.
    virtual void RunSongInfoDialog(const std::vector<CSong*>& songs);
};

// The installed services, or the logging fallback; never null.
ComponentServices& GetComponentServices();
// Null restores the fallback. The services must outlive their installation.
void SetComponentServices(ComponentServices* services);
