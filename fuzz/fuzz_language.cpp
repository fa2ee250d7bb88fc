// Language files: any file in "languages/" is scanned and loaded over the
// built-in English language without harm, and its texts wrap.
#include "config/ConfigStores.h"
#include "runtime/language/LanguageMgr.h"
#include "tests/TemporaryFolder.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each input replaces one language file in the run's own folder, then a manager kept across inputs
// rescans, loads every language it found and wraps some text. Home sets the environment on its
// first call, which comes before the manager is created.
const std::filesystem::path& Home()
{
    static const std::filesystem::path home = [] {
        const std::filesystem::path& folder = quorix::test::RunFolder();
        std::filesystem::create_directories(folder / "languages");
        setenv("QUORIX_HOME", folder.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return folder;
    }();
    return home;
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Boxes are recorded, not shown.
    static FakeRuntimeServices services;
    // The recorder lives across inputs, so its list would otherwise keep growing.
    services.calls.clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scan.
    std::ofstream(Home() / "languages" / "fuzz.lng", std::ios::binary) << text;

    static LanguageMgr* manager = [] {
        g_ConfigSettings.GetOrAddValue(LanguageMgr::kSettingPath, ConfigKind_String, 1, 0);
        auto* created = new LanguageMgr;
        if (!created->Init())
            std::abort();
        return created;
    }();
    manager->ScanLanguages();
    for (int i = 0; i < manager->GetLanguageCount(); ++i)
        manager->LoadLanguage(i);
    // At most 512 bytes are wrapped, with the input's own first character as the last argument, or
    // '#' when it is empty.
    manager->WrapText(CString(text.substr(0, 512)), 60, true, true, text.empty() ? '#' : text[0]);
    manager->LoadLanguage(-1);
    return 0;
}
