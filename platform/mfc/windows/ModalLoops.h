#pragma once
// The modal loops that run on this thread (CWnd::RunModalLoop), as a window
// that hears from the desktop needs to know them.

class CWnd;

// The window whose modal loop runs innermost on this thread; null when none runs.
CWnd* InnermostModalLoop();
