/*
 * Stands in for the program's services while it lives, so that a test can see which messages and
 * clip changes the runtime asked for. Those calls go into one list in the order they arrive; font
 * dumps are only counted, and text lookups leave no trace. The yes-no and audio-status answers
 * come from fields a test sets before the call.
 */
#pragma once
// Records what the runtime asks of the subsystems above it, and answers
// language keys with the key's part after "|" in angle brackets.

#include "runtime/RuntimeServices.h"

#include <string>
#include <vector>

class FakeRuntimeServices : public RuntimeServices {
public:
    // The destructor leaves no services installed rather than the ones before, so two fakes must
    // not overlap.
    FakeRuntimeServices() { SetRuntimeServices(this); }
    ~FakeRuntimeServices() override { SetRuntimeServices(nullptr); }

    void MessageBoxInfo(const CString& text) override { Record("info", text); }
    void MessageBoxError(const CString& text) override { Record("error", text); }
    void MessageBoxErrorTopmost(const CString& text) override { Record("error-topmost", text); }
    void MessageBoxWarning(const CString& text) override { Record("warning", text); }
    void MessageBoxWarningTopmost(const CString& text) override { Record("warning-topmost", text); }
    bool MessageBoxYesNo(const CString& text) override
    {
        Record("yes-no", text);
        return yes;
    }
    void SkinMessageBoxError(const CString& text) override { Record("skin-error", text); }
    void LogMessageText(const CString& text) override { Record("log", text); }
    // Without a '|' Find gives -1 and Mid(0) takes the whole key, so "1|Open" and "Open" give the
    // same answer.
    CString GetLanguageText(const CString& key) override { return "<" + key.Mid(key.Find('|') + 1) + ">"; }
    CString GetAudioTaskStatusText() override { return audioTaskStatus; }
    void DumpFontCache() override { ++fontDumps; }
    void PushClipRgn(HDC, HRGN) override { calls.push_back("push-clip"); }
    void ReplaceClipRgn(HDC, HRGN) override { calls.push_back("replace-clip"); }
    void PopClipRgn(HDC) override { calls.push_back("pop-clip"); }

    std::vector<std::string> calls;
    bool yes = false;
    CString audioTaskStatus;
    int fontDumps = 0;

private:
    void Record(const char* kind, const CString& text) { calls.push_back(std::string(kind) + ": " + text.GetString()); }
};
