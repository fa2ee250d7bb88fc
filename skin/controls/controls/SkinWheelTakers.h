#pragma once
// The skinned controls that take the mouse wheel themselves where the cursor
// is: scroll and slide bars, list boxes, and combo boxes with what belongs to
// them (their drop-down list), unless greyed out. A window holding such
// controls hands the wheel to the one under the cursor and keeps it otherwise.

#include "platform/win32/Types.h"

bool SkinControlTakesWheel(HWND window);
