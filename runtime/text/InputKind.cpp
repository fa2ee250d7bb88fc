/*
 * Sorts input texts into kinds by minimum length, prefix and extension. The URL tests build on the
 * file tests: an address whose extension names audio is a remote file, and only one that names
 * none can be a radio stream or a remote playlist.
 */
#include "runtime/text/InputKind.h"

#include "runtime/files/PathUtils.h"
#include "runtime/text/StringUtils.h"

#include <cstdlib>
#include <initializer_list>

namespace {

bool HasExtensionOf(const CString& path, std::initializer_list<const char*> extensions)
{
    // Four characters is the shortest match, as in "a.it".
    if (path.GetLength() < 4)
        return false;
    const CString extension = GetFileExtension(path);
    // The candidates are lower case and have no point, the form GetFileExtension has to return for
    // a match.
    for (const char* candidate : extensions)
        if (extension == candidate)
            return true;
    return false;
}

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    const int length = static_cast<int>(std::strlen(prefix));
    return text.GetLength() >= length && text.Left(length).CompareNoCase(prefix) == 0;
}

bool NamesAudioFile(const CString& text)
{
    return IsStreamFile(text) || IsModuleFile(text);
}

}  // namespace

bool IsStreamFile(const CString& path)
{
    return HasExtensionOf(path, {"mp3", "mp2", "mp1", "ogg", "wav", "wma", "flac", "fla"});
}

bool IsModuleFile(const CString& path)
{
    return HasExtensionOf(path, {"mo3", "it", "xm", "s3m", "mtm", "mod", "umx"});
}

bool IsPlaylistFile(const CString& path)
{
    return HasExtensionOf(path, {"xpl", "m3u", "pls"});
}

bool IsCDTrack(const CString& path)
{
    // Seven characters is the shortest complete form, "CDA=0:1".
    return path.GetLength() >= 7 && StartsWithNoCase(path, "CDA=");
}

LONG ParseCDTrack(const CString& path)
{
    if (!IsCDTrack(path))
        return -1;
    CStringArray parts;
    if (!SplitString(parts, path.Mid(4), ":", true) || parts.GetSize() < 2)
        return -1;
    // The masks keep each number within its 16 bits: "CDA=1:4" gives 4 * 65536 + 1 = 262145.
    const DWORD drive = static_cast<DWORD>(std::atoi(parts.GetAt(0).GetString())) & 0xFFFF;
    const DWORD track = static_cast<DWORD>(std::atoi(parts.GetAt(1).GetString())) & 0xFFFF;
    return static_cast<LONG>(track << 16 | drive);
}

bool IsRemoteAudioUrl(const CString& text)
{
    return text.GetLength() >= 7 && (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "ftp://")) &&
           NamesAudioFile(text);
}

bool IsRadioStreamUrl(const CString& text)
{
    if (text.GetLength() < 7 || !(StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "icy://")) ||
        NamesAudioFile(text))
        return false;
    CString port = text.Mid(text.ReverseFind(':') + 1);
    const int slash = port.Find('/');
    if (slash >= 0)
        port = port.Left(slash);
    // Five digits at most also keeps atoi within the range of int.
    if (port.IsEmpty() || port.GetLength() > 5 || !IsDigitsOnly(port))
        return false;
    const int value = std::atoi(port.GetString());
    return value >= 1 && value <= 65535;
}

bool IsRemotePlaylistUrl(const CString& text)
{
    if (text.GetLength() < 14 || !(StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "ftp://")) ||
        NamesAudioFile(text))
        return false;
    const CString extension = GetFileExtension(text);
    if (extension != "pls" && extension != "m3u")
        return false;
    return text.Mid(text.Find("://") + 3).Find('/') >= 0;
}

bool IsSupportedInput(const CString& path)
{
    // The folder test comes last, so it runs only when no text test matched.
    return IsStreamFile(path) || IsModuleFile(path) || IsCDTrack(path) || IsRemoteAudioUrl(path) ||
           IsRadioStreamUrl(path) || IsPlaylistFile(path) || DirectoryExists(path);
}
