// Texts that reach the runtime from outside: Vorbis comments (UTF-8), colour
// and hexadecimal values of skins and settings, and the paths and URLs of
// playlists and command lines.
#include "runtime/text/Conversions.h"
#include "runtime/text/InputKind.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"
#include "runtime/text/Utf8Conversion.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();

    std::free(DecodeUtf8(c));
    char* converted = nullptr;
    if (ConvertFromUtf8(c, &converted) == 0)
        std::free(converted);
    converted = nullptr;
    if (ConvertToUtf8(c, &converted) == 0)
        std::free(converted);

    const CString value(c);
    int alpha = 128;
    TextToColor(value);
    TextToColorAlpha(value, alpha);
    TextToColorAlphaStd(c);
    HexToUInt(value);

    IsStreamFile(value);
    IsRadioStreamUrl(value);
    IsRemotePlaylistUrl(value);
    ParseCDTrack(value);
    GetFileExtension(value);
    GetFileTitleFromPath(value);
    PadTrackNumber(value);

    CStringArray parts;
    SplitString(parts, value, ",", true);
    SplitString(parts, value, " | ", false);
    StrFindNoCase(value, value.Mid(static_cast<int>(size / 2)));
    return 0;
}
