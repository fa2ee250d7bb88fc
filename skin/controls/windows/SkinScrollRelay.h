#pragma once
// What the scroll container and its interior pass on to the window that owns
// the panel, so that the controls inside behave as if they sat on the owner.

#include "platform/mfc/windows/Wnd.h"

// True when the message was relayed (its result is 0); mouse points are moved
// from the window's client coordinates to the owner's.
bool RelayScrollMessage(HWND window, CWnd* owner, UINT message, WPARAM wParam, LPARAM lParam);
