// Shows a skinned message box of the built-in skin on the display and saves
// a picture of it: run under an X server, it captures the box's part of the
// screen with ImageMagick's import once the box stands, then ends.
//
//     xvfb-run -a build/check/tests/skin/manager/skin_dialog_picture docs/dialog.png

#include "platform/mfc/windows/Wnd.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDisplay.h"
#include "platform/win32/Window.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinMgr.h"
#include "tests/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string g_output;

// Once the box is up: its rectangle off the screen into the file, then the end.
void CALLBACK Capture(HWND, UINT, UINT_PTR, DWORD)
{
    const HWND box = GetActiveWindow();
    RECT rect{};
    if (!box || !GetWindowRect(box, &rect)) {
        std::fprintf(stderr, "no box on the screen\n");
        _exit(1);
    }
    const std::string command = "import -window root -crop " + std::to_string(rect.right - rect.left) + "x" +
                                std::to_string(rect.bottom - rect.top) + "+" + std::to_string(rect.left) + "+" +
                                std::to_string(rect.top) + " '" + g_output + "'";
    _exit(std::system(command.c_str()) == 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]).find('\'') != std::string::npos) {
        std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
        return 2;
    }
    g_output = argv[1];
    quorix::test::TemporaryFolder home("quorix-picture");
    setenv("QUORIX_HOME", home.Path().c_str(), 1);
    quorix::qt::QtDesktop desktop(argc, argv);
    quorix::qt::QtDisplay display(argc, argv);

    CSkinMgr manager;
    if (!manager.LoadDefaultConfig())
        return 1;
    // Boxes belong to the main window's session; it stays out of the picture.
    CSkinWnd main;
    main.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
    manager.AttachSkin(&main, false, true, "QuorixWnd");
    SetTimer(main.GetSafeHwnd(), 1, 1500, Capture);
    SkinMessageBox_YesNoCancel("The playlist \"Quorix.xpl\" has changed.<br>Save the changes before closing?");
    return 1;
}
