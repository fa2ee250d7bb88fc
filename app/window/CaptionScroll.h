#pragma once
// One step of the scrolling window title, counted in characters: a step
// never lands inside a character of the UTF-8 text.

#include "platform/mfc/values/String.h"

// The text turned left by `position` characters; the position then moves on
// by one and starts over once it has passed the whole text.
CString NextCaption(const CString& text, int& position);
