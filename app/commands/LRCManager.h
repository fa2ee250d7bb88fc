#pragma once
// The script runner: a small modal skinned window that runs a command list
// one record at a time, waits for the slow ones (waits, file loads, volume
// slides), and shows a progress heading with the previous, current and next
// command. Its stop button ends a script early, as Esc and the window's close
// (its close button, Alt+F4, the desktop's Close) do; the window takes the
// keyboard when it shows unless another program's window has it, its Stop
// button focused for Enter and Space.

#include "skin/controls/images/FontHandle.h"
#include "skin/controls/controls/SkinButton.h"
#include "skin/controls/controls/SkinButtonFocus.h"
#include "skin/controls/windows/SkinWnd.h"

class CCommandLine;

class LRCManager : public CSkinWnd {
public:
    // The list is not owned and must outlive the runner.
    explicit LRCManager(CCommandLine* commands);
    ~LRCManager() override;

    // Creates the window and starts the first step; the caller then runs
    // DoModal. False when the window could not be made.
    bool Run();
    // Completion of a slow command: the next step follows after the
    // milliseconds given plus 50, or after 50 without any.
    static void OnCommandDone(DWORD unused, const int32_t* milliseconds);

    // The system command that stops a running script.
    static constexpr UINT kStopCommand = 0xF200;
    // Stops the script: the records not started yet are not; the window closes.
    void Stop();

    bool IsRunning() const { return m_running; }
    int32_t GetExecutedCount() const { return m_executedCount; }
    const CString& GetPreviousText() const { return m_previousText; }
    const CString& GetCurrentText() const { return m_currentText; }
    const CString& GetNextText() const { return m_nextText; }

    void Dialog_OnOkay() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnStopButton();
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kStepTimer = 1;
    static constexpr UINT kStepPause = 50;

    // The "VolumeSlide" task is stopped before the window closes.
    void SuspendVolumeSlide();
    void PlaceStopButton();
    // The language's "Executing" text, the title and the heading.
    static CString Heading();
    // The heading's rectangle for its measured size.
    RECT HeadingRect(SIZE size) const;

    CFontHandle m_bigFont;
    CFontHandle m_smallFont;
    RECT m_client{};
    bool m_running = false;
    CCommandLine* m_commands;
    CString m_currentText;
    CString m_previousText;
    CString m_nextText;
    int32_t m_nextIndex = 0;
    int32_t m_executedCount = 0;
    CSkinButton m_stop;
    SkinButtonFocus m_stopFocus;
};
