#pragma once
// Conversions between the local text of the program and the UTF-8 of Vorbis
// comments, through UTF-16 code units. The local code page here is UTF-8, so
// the local side only checks that the text is well formed.
//
// Results are allocated with malloc/calloc and belong to the caller (free()).
// Failures are printed to stderr; callers treat them as an empty text.

#include "platform/win32/Types.h"

// 0 on success, -1 on failure (also for an empty text).
int ConvertToUtf8(const char* from, char** to);
// 0 on success, -1 on failure; *to is then null or unchanged.
int ConvertFromUtf8(const char* from, char** to);

// UTF-16 (0-terminated) to UTF-8; surrogate pairs become 4-byte sequences and
// a lone surrogate becomes U+FFFD. Null when memory runs out.
char* EncodeUtf8(const WCHAR* unicode);
// UTF-8 to 0-terminated UTF-16 without further validation: a sequence cut
// short by the terminating 0 ends the text there. Null when memory runs out.
WCHAR* DecodeUtf8(const char* utf8);
