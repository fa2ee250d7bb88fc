#pragma once
// The play/pause button's one action, shared by the menu, the keys, the
// media keys and the command line: a stopped player plays, a playing one
// pauses, a paused one resumes; a stalled stream is left alone.

void PlayPauseOrResume();
