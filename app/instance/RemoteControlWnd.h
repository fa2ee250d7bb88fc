#pragma once
// The hidden window that remote controls address: never shown, owned by the
// main window, and every message that reaches it is handled as if it had
// reached the main window.

#include "platform/mfc/windows/Wnd.h"

class CRemoteControlWnd : public CWnd {
public:
    BOOL Create();
    BOOL PreTranslateMessage(MSG* msg) override;
};
