/*
 * Rewrites relative file names in an argument list in place, leaving the number and order of
 * arguments unchanged. Plain arguments are converted directly, switches only when they name a
 * file.
 */
#include "app/commands/FileArguments.h"

#include "runtime/text/InputKind.h"

#include <cstring>
#include <strings.h>

namespace {

bool StartsNoCase(const CString& text, const char* prefix)
{
    return strncasecmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}

CString Absolute(const CString& path, const std::string& folder)
{
    // With the folder "/music", "a.mp3" becomes "/music/a.mp3"; the slash is added only if the
    // folder lacks one.
    if (path.IsEmpty() || path[0] == '/' || path.Find("://") >= 0 || IsCDTrack(path) || folder.empty())
        return path;
    return CString(folder + (folder.back() == '/' ? "" : "/")) + path;
}

}  // namespace

void MakeFileArgumentsAbsolute(std::vector<CString>& arguments, const std::string& folder)
{
    static const char* const kFileSwitches[] = {"-append=", "-replace=", "-execute="};
    for (size_t i = 0; i < arguments.size(); ++i) {
        CString& argument = arguments[i];
        if (argument.IsEmpty())
            continue;
        if (argument[0] != '-') {
            argument = Absolute(argument, folder);
            continue;
        }
        for (const char* fileSwitch : kFileSwitches) {
            if (!StartsNoCase(argument, fileSwitch))
                continue;
            const int length = static_cast<int>(std::strlen(fileSwitch));
            // The switch is cut from the argument itself, so it keeps the case it was typed in.
            if (argument.GetLength() > length)
                argument = argument.Left(length) + Absolute(argument.Mid(length), folder);
            else if (i + 1 < arguments.size()) {
                // Steps over the file, which is thus taken as one even if it starts with "-".
                ++i;
                arguments[i] = Absolute(arguments[i], folder);
            }
            break;
        }
    }
}
