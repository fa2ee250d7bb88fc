#pragma once

#include "platform/mfc/values/String.h"

// The quoted form's escapes: tab, line feed, double quote and backslash.
CString ConfigTextEscape(const char* text);
// The reverse, applied to a whole quoted token (its quotes are kept).
CString ConfigTextUnescape(const char* text);
