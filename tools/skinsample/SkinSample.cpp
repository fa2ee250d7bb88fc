// Writes the built-in skin as a skin folder holds it, for skin authors to
// start from:   quorix_skinsample <folder>
// Its quorix_skin.cfg is the built-in configuration in the form a skin file is
// read in (values only, without the type and count declarations), under the
// name "Sample"; its images are the built-in ones under the base names the
// loader looks for.

#include "config/ConfigTree.h"
#include "platform/win32/files/FileSave.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/manager/loading/SkinImageFiles.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr UINT kConfigResource = 802;

bool Fail(const std::string& what)
{
    std::fprintf(stderr, "skinsample: %s\n", what.c_str());
    return false;
}

bool WriteWhole(const std::filesystem::path& path, const void* data, size_t size)
{
    FileSave save(path.string());
    if (!(save.Open(0644) && save.Write(data, size) && save.Commit()))
        return Fail("cannot write " + path.string());
    return true;
}

bool WriteConfig(const std::filesystem::path& folder)
{
    const BYTE* data = nullptr;
    DWORD size = 0;
    if (!LoadResourceData(kConfigResource, "Config", data, size))
        return Fail("the built-in configuration is missing");
    CConfigTree config;
    if (!config.Parse(std::string(reinterpret_cast<const char*>(data), size).c_str(), ConfigParse_Full, true))
        return Fail("the built-in configuration does not parse: " + std::string(config.GetErrorReport().GetString()));
    config.GetValue("quorix_skin:name").GetVariant(0).SetString("Sample");
    // The writer prints values only, which is what a skin file holds.
    const std::string text = config.GetText().GetString();
    return WriteWhole(folder / "quorix_skin.cfg", text.data(), text.size());
}

bool WriteImages(const std::filesystem::path& folder)
{
    for (const BuiltInSkinFile& file : BuiltInSkinImageFiles()) {
        const BYTE* data = nullptr;
        DWORD size = 0;
        if (!LoadResourceData(file.resource, "Skin", data, size))
            return Fail("the built-in image " + std::string(file.baseName.GetString()) + " is missing");
        if (!WriteWhole(folder / (std::string(file.baseName.GetString()) + ".png"), data, size))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorix_skinsample <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Fail("cannot make " + folder.string() + ": " + error.message());
        return 1;
    }
    // The configuration last: its file stands for the whole folder in the build.
    return WriteImages(folder) && WriteConfig(folder) ? 0 : 1;
}
