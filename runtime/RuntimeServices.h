#pragma once
// What the runtime services need of the subsystems above them: the plain and
// skinned message boxes and the program-log entry of the skinned controls,
// and the language texts. Those subsystems install their implementation at
// start-up; until then (and in tests that install nothing) a plain fallback
// answers.

#include "platform/mfc/Afx.h"

class RuntimeServices {
public:
    virtual ~RuntimeServices() = default;

    // The texts are finished: no formatting happens behind these calls.
    virtual void MessageBoxInfo(const CString& text) = 0;
    // Error boxes also append their text to the program log.
    virtual void MessageBoxError(const CString& text) = 0;
    virtual void MessageBoxErrorTopmost(const CString& text) = 0;
    virtual void MessageBoxWarning(const CString& text) = 0;
    virtual void MessageBoxWarningTopmost(const CString& text) = 0;
    // True when the user answered Yes.
    virtual bool MessageBoxYesNo(const CString& text) = 0;
    virtual void SkinMessageBoxError(const CString& text) = 0;
    // One program-log entry with the mark-up turned into plain text; no box.
    virtual void LogMessageText(const CString& text) = 0;
    // The text of a language key ("Section|Key"), "" when missing.
    virtual CString GetLanguageText(const CString& key) = 0;

    // For the debug console: the status line of the audio core's task (""
    // when there is none), and the font cache's dump to console 2.
    virtual CString GetAudioTaskStatusText() = 0;
    virtual void DumpFontCache() = 0;

    // The skin manager's clip-region stack of a device context: push selects
    // the region, replace swaps the top (pushes when empty), pop selects the
    // region below again.
    virtual void PushClipRgn(HDC dc, HRGN region) = 0;
    virtual void ReplaceClipRgn(HDC dc, HRGN region) = 0;
    virtual void PopClipRgn(HDC dc) = 0;
};

// The installed services, or the plain fallback: boxes go to the standard
// error stream (errors also to the program log), Yes/No answers No,
// language texts are empty, the audio and font figures are absent, and clip
// regions are selected directly (a pop clears the clipping).
RuntimeServices& GetRuntimeServices();
// Null restores the fallback. The services must outlive their installation.
void SetRuntimeServices(RuntimeServices* services);
