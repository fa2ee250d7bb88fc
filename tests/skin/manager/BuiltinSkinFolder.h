#pragma once
// The built-in skin written out as a user skin: its configuration without the
// type declarations, and every image it carries as a PNG file named by the
// image's base name. Tests and the loader's fuzz target damage copies of it.

#include "platform/win32/gdi/GdiResource.h"
#include "skin/manager/loading/SkinImageFiles.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace quorix::test {

inline std::string ResourceBytes(UINT id, const char* type)
{
    const HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    if (!resource)
        return {};
    return std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                       SizeofResource(nullptr, resource));
}

// The built-in configuration as a skin file has it.
inline std::string BuiltinSkinText()
{
    std::string text = ResourceBytes(802, "Config");
    for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open)) {
        const size_t close = text.find("] ", open);
        if (close == std::string::npos)
            break;
        text.erase(open, close + 2 - open);
    }
    return text;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The whole skin into the folder, with the configuration text given.
inline void WriteBuiltinSkin(const std::filesystem::path& folder, const std::string& config = BuiltinSkinText())
{
    std::filesystem::create_directories(folder);
    WriteFile(folder / "quorix_skin.cfg", config);
    for (const BuiltInSkinFile& image : BuiltInSkinImageFiles())
        WriteFile(folder / (std::string(image.baseName.GetString()) + ".png"), ResourceBytes(image.resource, "Skin"));
}

// The text with its first occurrence of what replaced by with.
inline std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace quorix::test
