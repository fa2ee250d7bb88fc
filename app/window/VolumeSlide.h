#pragma once
// Moves the player's volume to a target in even steps over a given time on
// the main thread, then calls the completion: a script that waits for the
// slide always goes on.

#include "app/commands/CommandLine.h"

namespace VolumeSlide {

// Ends a running slide (calling its completion) and starts this one. A slide
// of no time, or without a player, sets the volume and completes at once.
void Start(float target, int32_t milliseconds, CommandCallback completion);
// Ends a running slide where it stands, calling its completion.
void Stop();
bool IsRunning();

}  // namespace VolumeSlide
