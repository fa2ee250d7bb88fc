/*
 * Turns a text by whole characters: "abc" at position 1 gives "bca" and leaves the position at 2.
 */
#include "app/window/CaptionScroll.h"

#include "platform/mfc/values/Utf8.h"

#include <string_view>

CString NextCaption(const CString& text, int& position)
{
    const std::string_view bytes(text.GetString(), static_cast<size_t>(text.GetLength()));
    // Position 3 of "abc" still passes and shows it unturned; 4 starts over.
    if (position < 0 || static_cast<size_t>(position) > quorix::utf8::Length(bytes))
        position = 0;
    const int at = static_cast<int>(quorix::utf8::OffsetOf(bytes, static_cast<size_t>(position)));
    ++position;
    return text.Mid(at) + text.Left(at);
}
