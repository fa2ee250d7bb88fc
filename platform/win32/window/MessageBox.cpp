#include "platform/win32/window/MessageBox.h"

#include "platform/win32/window/DesktopUi.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/kernel/Error.h"

#include <algorithm>
#include <cstdio>

using namespace quorix::win;

bool WriteBoxWithoutDisplay(LPCSTR text, LPCSTR caption)
{
    // A box before the start opened the display opens it: only then is it known whether there is one.
    quorix::gdi::OpenDisplay();
    if (!quorix::gdi::RunsWithoutDisplay())
        return false;
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    std::fflush(stderr);
    return true;
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    MessageBoxRequest request;
    switch (uType & MB_TYPEMASK) {
    case MB_OK: request.buttons = {IDOK}; break;
    case MB_OKCANCEL: request.buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: request.buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: request.buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: request.buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: request.buttons = {IDRETRY, IDCANCEL}; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    const size_t defaultIndex = (uType & MB_DEFMASK) >> 8;
    request.defaultButton = request.buttons[std::min(defaultIndex, request.buttons.size() - 1)];
    request.owner = hWnd;
    request.text = lpText ? lpText : "";
    // The platform's own caption when none is given.
    request.caption = lpCaption ? lpCaption : "Error";
    request.type = uType;
    int answer = 0;
    if (!ModalLoopsEnded() && !WriteBoxWithoutDisplay(request.text.c_str(), request.caption.c_str())) {
        ModalScope modal(hWnd);
        answer = InstalledDesktopUi()->ShowMessageBox(request);
    }
    if (std::find(request.buttons.begin(), request.buttons.end(), answer) != request.buttons.end())
        return answer;
    // Closing the box, or the program's end, counts as Cancel where there is
    // one, as No where there is one (never as Yes), else as its only answer.
    for (const int cancelling : {IDCANCEL, IDNO})
        if (std::find(request.buttons.begin(), request.buttons.end(), cancelling) != request.buttons.end())
            return cancelling;
    return request.defaultButton;
}
