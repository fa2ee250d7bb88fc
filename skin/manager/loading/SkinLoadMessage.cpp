/*
 * Builds the texts of skin-load messages and adds them to a plain list or to a window record's
 * errors or warnings. The three variadic functions differ only in the target list and share
 * AddMessage.
 */
#include "skin/manager/loading/SkinLoadMessage.h"

#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/manager/window/SkinnedWindowRecord.h"

#include <cstdarg>
#include <cstring>

namespace {

void AddMessage(CStringArray& messages, const CBitmap_Skin* image, const char* format, va_list args)
{
    CString text;
    // Text without "%" skips formatting altogether.
    if (std::strchr(format, '%'))
        text.FormatV(format, args);
    else
        text = format;
    // Added after formatting, so a "%" in the image's description is kept as it is.
    if (image)
        text += " [" + image->GetSourceDescription() + "]";
    messages.Add(text);
}

}  // namespace

void AddSkinLoadMessage(CStringArray& messages, const CBitmap_Skin* image, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AddMessage(messages, image, format, args);
    va_end(args);
}

void AddSkinLoadError(SkinnedWindowRecord& record, const CBitmap_Skin* image, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AddMessage(record.m_Errors, image, format, args);
    va_end(args);
}

void AddSkinLoadWarning(SkinnedWindowRecord& record, const CBitmap_Skin* image, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AddMessage(record.m_Warnings, image, format, args);
    va_end(args);
}
