#pragma once
// The templates of the two plain dialogs that add songs, which the program
// carries in itself: the add-URL dialog and the audio-CD dialog, with their
// controls' ids.

#include "platform/win32/Types.h"

namespace AddDialogTemplates {

constexpr UINT kAddURLDialog = 237;
constexpr int kURLCombo = 437;
constexpr int kOfflineTitle = 439;
constexpr int kAdd = 436;

constexpr UINT kAudioCDDialog = 429;
constexpr int kDriveList = 435;
constexpr int kTrackList = 433;
constexpr int kAddTracks = 434;
constexpr int kDriveInfo = 436;

// Adds both templates to the program's dialog resources; once is enough.
void Register();

}  // namespace AddDialogTemplates
