// Loads a damaged skin folder through the skin manager: the first byte picks
// what is damaged, the rest is its content. Even: the configuration file
// itself. Odd: one image or map of an otherwise complete skin (the built-in
// configuration, written as a skin file).
#include "config/ConfigStores.h"
#include "platform/win32/gdi/GdiResource.h"
#include "skin/manager/SkinMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kImages[] = {
    "main_map_panels", "main_map_controls", "main_base", "main_button_toggle0_normal", "dialog_base",
    "dialog_map_panels", "dialog_map_controls", "slidebar_map", "scrollbar_map", "checkbox_map",
    "button_map_state", "button_map_part", "button_map_text", "main_seek", "main_volume_map_value"};

fs::path g_home;

// The built-in configuration without its type declarations, as a skin file has it.
std::string BuiltinSkinText()
{
    const HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(802), "Config");
    if (!resource)
        return {};
    std::string text(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                     SizeofResource(nullptr, resource));
    for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open)) {
        const size_t close = text.find("] ", open);
        if (close == std::string::npos)
            break;
        text.erase(open, close + 2 - open);
    }
    return text;
}

void Write(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
    const fs::path folder = g_home / "skins" / "fuzz";
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (data[0] % 2 == 0) {
        Write(folder / "quorix_skin.cfg", data + 1, size - 1);
    } else {
        static const std::string builtin = BuiltinSkinText();
        Write(folder / "quorix_skin.cfg", reinterpret_cast<const uint8_t*>(builtin.data()), builtin.size());
        const char* image = kImages[(data[0] / 2) % (sizeof(kImages) / sizeof(kImages[0]))];
        Write(folder / (std::string(image) + ".png"), data + 1, size - 1);
    }
    g_ConfigSettings.GetOrAddValue("quorix_cfg/skin_mgr:skin", ConfigKind_String, 1, 1).SetFirstString("fuzz");
    CSkinMgr manager;
    manager.LoadDefaultConfig();
    manager.ExitSystem();
    return 0;
}
