// Loads a damaged skin folder through the skin manager. The folder starts as
// a whole copy of the built-in skin; the first byte picks the file that is
// damaged (the configuration or one of the images and maps), the rest is its
// new content.
#include "config/ConfigStores.h"
#include "skin/manager/SkinMgr.h"
#include "tests/skin/manager/BuiltinSkinFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_home;

struct SkinFile {
    std::string name;
    std::string bytes;  // as the built-in skin has it
};

// "quorix_skin.cfg" first, then the images of the built-in skin.
const std::vector<SkinFile>& Files()
{
    static const std::vector<SkinFile> files = [] {
        std::vector<SkinFile> all{{"quorix_skin.cfg", quorix::test::BuiltinSkinText()}};
        for (const BuiltInSkinFile& image : BuiltInSkinImageFiles())
            all.push_back({std::string(image.baseName.GetString()) + ".png",
                           quorix::test::ResourceBytes(image.resource, "Skin")});
        return all;
    }();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/fuzz_skinload-XXXXXX";
    g_home = mkdtemp(pattern) ? pattern : "/tmp";
    setenv("QUORIX_HOME", g_home.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The folder is written once; each run mends the file the run before damaged.
    static const fs::path folder = [] {
        const fs::path path = g_home / "skins" / "fuzz";
        quorix::test::WriteBuiltinSkin(path);
        return path;
    }();
    static const SkinFile* damaged = nullptr;
    if (damaged)
        quorix::test::WriteFile(folder / damaged->name, damaged->bytes);
    damaged = &Files()[data[0] % Files().size()];
    quorix::test::WriteFile(folder / damaged->name, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    g_ConfigSettings.GetOrAddValue("quorix_cfg/skin_mgr:skin", ConfigKind_String, 1, 1).SetFirstString("fuzz");
    CSkinMgr manager;
    manager.LoadDefaultConfig();
    manager.ExitSystem();
    return 0;
}
