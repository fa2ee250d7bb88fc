#pragma once
// The one form of every skin-load message: the message, then the source of
// the image it is about in brackets.

#include "platform/mfc/Afx.h"
#include "platform/mfc/collections/StringArray.h"

class CBitmap_Skin;
class SkinnedWindowRecord;

// printf-style when the format holds "%", else the format as it stands; with
// an image, " [" + its source description + "]" follows. Texts from the skin
// (file names, colours) go in as arguments, never as the format.
void AddSkinLoadMessage(CStringArray& messages, const CBitmap_Skin* image, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Into the record's error list and warning list.
void AddSkinLoadError(SkinnedWindowRecord& record, const CBitmap_Skin* image, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void AddSkinLoadWarning(SkinnedWindowRecord& record, const CBitmap_Skin* image, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
