#pragma once
// The display of the test program: the one installed already, or one made
// for all its tests. Made after the application.

#include "platform/qt/QtDisplay.h"
#include "platform/win32/window/WindowDisplay.h"

namespace quorix::test {

inline qt::QtDisplay& TestDisplay()
{
    if (auto* installed = dynamic_cast<qt::QtDisplay*>(win::InstalledDisplay()))
        return *installed;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static qt::QtDisplay display(argc, argv);
    return display;
}

}  // namespace quorix::test
