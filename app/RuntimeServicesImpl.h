#pragma once
// The runtime's services in the running program: the skinned and system
// boxes, the program log, the language texts, the audio core's status line,
// the font cache dump and the skin manager's clip stack. Boxes asked for by
// other threads are shown on the main thread; a question from another thread
// cannot wait for the user there and is answered No.

#include "runtime/RuntimeServices.h"

class RuntimeServicesImpl final : public RuntimeServices {
public:
    void MessageBoxInfo(const CString& text) override;
    void MessageBoxError(const CString& text) override;
    void MessageBoxErrorTopmost(const CString& text) override;
    void MessageBoxWarning(const CString& text) override;
    void MessageBoxWarningTopmost(const CString& text) override;
    bool MessageBoxYesNo(const CString& text) override;
    void SkinMessageBoxError(const CString& text) override;
    void LogMessageText(const CString& text) override;
    CString GetLanguageText(const CString& key) override;
    CString GetAudioTaskStatusText() override;
    void DumpFontCache() override;
    void PushClipRgn(HDC dc, HRGN region) override;
    void ReplaceClipRgn(HDC dc, HRGN region) override;
    void PopClipRgn(HDC dc) override;
};
