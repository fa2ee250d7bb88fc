#pragma once
// The built-in skin written out as a user skin: its configuration without the
// type declarations, and every image it carries as a PNG file named by the
// image's base name. Tests and the loader's fuzz target damage copies of it.

#include "platform/win32/gdi/GdiResource.h"
#include "skin/manager/loading/SkinImageFiles.h"
#include "skin/manager/layers/SkinLayerIds.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

// Every image of the built-in skin: resource number and file base name.
inline std::vector<std::pair<UINT, std::string>> BuiltinSkinImages()
{
    std::vector<std::pair<UINT, std::string>> images;
    for (int i = 0; i < SkinImage_Count; ++i) {
        const SkinImageFile& file = GetSkinImageFile(static_cast<SkinImage>(i));
        images.emplace_back(file.resource, file.baseName);
    }
    UINT bar = 714;
    for (const char* name : {"volume", "seek"}) {
        for (const char* suffix : {"", "_map_value", "_overlay"})
            images.emplace_back(bar++, std::string("main_") + name + suffix);
    }
    const std::pair<int, UINT> layers[] = {{2, 827}, {16, 826}, {20, 855}, {23, 854}};
    for (const auto& [id, resource] : layers) {
        LayerSource source{};
        GetLayerSource(id, source);
        images.emplace_back(resource, std::string(source.plane) + "_" + source.fileWord + "_" + source.kind);
    }
    return images;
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
    for (const auto& [resource, name] : BuiltinSkinImages())
        WriteFile(folder / (name + ".png"), ResourceBytes(resource, "Skin"));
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
