#pragma once
// The skinned controls that take the mouse wheel themselves where the cursor
// is: scroll bars, list boxes, slide bars, and combo boxes with what belongs
// to them (their drop-down list), unless greyed out. A window holding such
// controls hands the wheel to the one under the cursor and keeps it
// otherwise. Where the wheel scrolls a page besides, a control that sets a
// value (a slide bar, a closed combo box) takes it only with the focus: one
// that the moving page brings under the pointer would take the notches meant
// for the page.

#include "platform/win32/Types.h"

bool SkinControlTakesWheel(HWND window, bool scrollsPage);
