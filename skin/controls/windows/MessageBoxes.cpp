/*
 * Turns printf-style or ready text into a message box, a log line or both. The variadic functions
 * format into a CString and pass it to their plain-text form, which ends in RunSkinBox,
 * RunSystemBox or LogPlain. Both runners hold a BoxFrame while their box is open, so the windows
 * behind it are locked and then released. Mark-up reaches the skinned box as written, while the
 * system box and the log get it converted by MarkupToPlainText.
 */
#include "skin/controls/windows/MessageBoxes.h"

#include "platform/mfc/WinApp.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/Window.h"
#include "runtime/log/LogFiles.h"
#include "runtime/text/StringUtils.h"
#include "skin/controls/windows/SkinMessageBox.h"

#include <cstdarg>

namespace {

const char kCaption[] = "Quorix v0.1.1.2";
const char kErrorCaption[] = "Quorix v0.1.1.2 Error";
const char kWarningCaption[] = "Quorix v0.1.1.2 Warning";

CString PlainText(const CString& text)
{
    // Works on a copy, because MarkupToPlainText edits its argument in place and the caller's text
    // is const.
    CString plain = text;
    MarkupToPlainText(plain);
    return plain;
}

// The text goes in as an argument of "%s", so a percent sign in a path or title is printed and not
// read as a format.
void LogPlain(const CString& text) { WriteProgramLog("%s", PlainText(text).GetString()); }

// Modeless windows stand still and the active window's top-level window is
// disabled for the time of a box; both come back afterwards.
class BoxFrame {
public:
    BoxFrame()
    {
        if (CWinApp* app = AfxGetApp())
            app->EnableModeless(FALSE);
        CWnd::GetSafeOwner(nullptr, &m_top);
        if (m_top && ::IsWindowEnabled(m_top)) {
            ::EnableWindow(m_top, FALSE);
            // Remembered only if this object did the disabling. A box opened on top of another
            // finds the window already disabled and leaves the re-enabling to the outer BoxFrame.
            m_disabled = m_top;
        }
    }
    ~BoxFrame()
    {
        // Messages run while the box is open, so the window may have been destroyed by now.
        if (m_disabled && ::IsWindow(m_disabled))
            ::EnableWindow(m_disabled, TRUE);
        if (CWinApp* app = AfxGetApp())
            app->EnableModeless(TRUE);
    }
    BoxFrame(const BoxFrame&) = delete;
    BoxFrame& operator=(const BoxFrame&) = delete;

    HWND Top() const { return m_top; }

private:
    HWND m_top = nullptr;
    HWND m_disabled = nullptr;
};

int RunSkinBox(const CString& text, int buttonType, int kind)
{
    // The program ends: nobody answers, and the box never shows.
    if (quorix::win::ModalLoopsEnded())
        return IDCANCEL;
    const char* caption = kind == CSkinMessageBox::kError     ? kErrorCaption
                          : kind == CSkinMessageBox::kWarning ? kWarningCaption
                                                              : kCaption;
    // Comes before the BoxFrame, so nothing gets disabled when no box opens. The caller sees
    // IDCANCEL, which the yes/no form turns into false.
    if (WriteBoxWithoutDisplay(PlainText(text), caption))
        return IDCANCEL;
    BoxFrame frame;
    // Declared after frame and so destroyed before it: the windows are released once the box
    // object is gone.
    CSkinMessageBox box(CWnd::FromHandle(frame.Top()), text, buttonType, kind);
    return static_cast<int>(box.DoModal());
}

int RunSystemBox(const CString& text, const char* caption, UINT flags)
{
    BoxFrame frame;
    return ::MessageBoxA(frame.Top(), PlainText(text), caption, flags);
}

}  // namespace

void MarkupToPlainText(CString& text)
{
    // The digit is both the tag's character and the count: for '3' the tag is "<tab=3>" and '3' -
    // '0' gives 3 tabs. "<tab=0>" and "<tab=10>" match nothing here and stay in the text.
    for (char n = '1'; n <= '9'; ++n) {
        const CString tag = CString("<tab=") + n + ">";
        text.Replace(tag, CString('\t', n - '0'));
    }
    text.Replace("<tab>", "\t");
    text.Replace("<br>", "\n");
    text.Replace("<hr>", "");
}

void SkinMessageBoxText_Info(const CString& text) { RunSkinBox(text, MB_OK, CSkinMessageBox::kInformation); }

void SkinMessageBoxText_Error(const CString& text)
{
    RunSkinBox(text, MB_OK, CSkinMessageBox::kError);
    // Written after the box returns, and also when RunSkinBox gave up without showing one.
    LogPlain(text);
}

void SkinMessageBoxText_Warning(const CString& text) { RunSkinBox(text, MB_OK, CSkinMessageBox::kWarning); }

bool SkinMessageBoxText_YesNo(const CString& text)
{
    // Closing the box or having it suppressed counts as No.
    return RunSkinBox(text, MB_YESNO, CSkinMessageBox::kQuestion) == IDYES;
}

int SkinMessageBoxText_YesNoCancel(const CString& text)
{
    return RunSkinBox(text, MB_YESNOCANCEL, CSkinMessageBox::kQuestion);
}

void LogMessageTextPlain(const CString& text) { LogPlain(text); }

void MessageBoxText_Info(const CString& text) { RunSystemBox(text, kCaption, MB_OK); }

void MessageBoxText_Error(const CString& text)
{
    // Logged first, so the entry exists while the box still waits for an answer.
    LogPlain(text);
    RunSystemBox(text, kErrorCaption, MB_ICONERROR);
}

void MessageBoxText_ErrorTopmost(const CString& text)
{
    LogPlain(text);
    RunSystemBox(text, kErrorCaption, MB_TOPMOST | MB_ICONERROR);
}

void MessageBoxText_Warning(const CString& text) { RunSystemBox(text, kWarningCaption, MB_ICONWARNING); }

void MessageBoxText_WarningTopmost(const CString& text)
{
    RunSystemBox(text, kWarningCaption, MB_TOPMOST | MB_ICONWARNING);
}

bool MessageBoxText_YesNo(const CString& text)
{
    return RunSystemBox(text, kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A macro because va_start must run in the variadic function itself. It declares args and text in
// the caller's scope, so it can stand once per function, and the parameter before the dots must be
// the one passed in.
#define QUORIX_FORMAT_ARGS(format)                  \
    va_list args;                                   \
    va_start(args, format);                         \
    const CString text = FormatStringV(format, args); \
    va_end(args)

void SkinMessageBox_Info(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    SkinMessageBoxText_Info(text);
}

void SkinMessageBox_Error(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    SkinMessageBoxText_Error(text);
}

void SkinMessageBox_Warning(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    SkinMessageBoxText_Warning(text);
}

bool SkinMessageBox_YesNo(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    return SkinMessageBoxText_YesNo(text);
}

int SkinMessageBox_YesNoCancel(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    return SkinMessageBoxText_YesNoCancel(text);
}

void LogMessageText(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    LogMessageTextPlain(text);
}

void MessageBox_Info(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    MessageBoxText_Info(text);
}

void MessageBox_Error(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    MessageBoxText_Error(text);
}

void MessageBox_ErrorTopmost(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    MessageBoxText_ErrorTopmost(text);
}

void MessageBox_Warning(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    MessageBoxText_Warning(text);
}

void MessageBox_WarningTopmost(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    MessageBoxText_WarningTopmost(text);
}

bool MessageBox_YesNo(const char* format, ...)
{
    QUORIX_FORMAT_ARGS(format);
    return MessageBoxText_YesNo(text);
}
