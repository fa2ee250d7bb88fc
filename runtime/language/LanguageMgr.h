#pragma once
// Every text of the interface comes from a language: the built-in English
// one (program resource "Language" 828), over which a file of "languages/"
// in the program folder may be loaded. Texts are looked up by "Section|Key";
// keys a language file lacks are reported and the English texts kept.
// Main thread only.

#include "platform/mfc/Afx.h"
#include "runtime/files/KeyFile.h"
#include "runtime/language/LanguageInfo.h"

#include <memory>
#include <vector>

class LanguageMgr {
public:
    static constexpr const char* kSettingPath = "quorix_cfg/language_mgr:language";
    static constexpr int kBuiltInResourceId = 828;
    static constexpr int kFlybyHelpWidth = 250;

    LanguageMgr();
    LanguageMgr(const LanguageMgr&) = delete;
    LanguageMgr& operator=(const LanguageMgr&) = delete;
    virtual ~LanguageMgr();

    // False only when the built-in language cannot be loaded.
    bool Init();
    void ScanLanguages();
    // Any index outside 0 .. count-1 selects the built-in language.
    void LoadLanguage(int index);
    int GetLanguageCount() const { return static_cast<int>(m_Languages.size()); }
    LanguageInfo* GetLanguageInfo(int index);
    int GetCurrentIndex() const { return m_nCurrent; }
    // "" when the key is missing.
    CString GetText(const CString& path);
    // The text wrapped in the manager's font (see the free WrapText).
    CString WrapText(const CString& text, int width, bool justify, bool hyphenate, char marker);
    void SaveConfiguredLanguage();

private:
    void PrepareFlybyHelp(CKeyFile& file);
    static CString LanguageFolder();

    HFONT m_hFont = nullptr;
    std::vector<std::unique_ptr<LanguageInfo>> m_Languages;
    int m_nCurrent = -1;
    CKeyFile m_Current;
};

// The program's language manager, set by the start-up.
extern LanguageMgr* GLanguageMgr;
