#include "platform/win32/gdi/GdiApplication.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace quorix::gdi {
namespace {

std::atomic<bool> g_withoutDisplay{false};

// The faces that the skins' and dialogs' layouts are measured for: close clones
// of them ship with the Wine fonts package.
void RegisterFaces()
{
    static const char* const kFiles[] = {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf", "system.ttf"};
    for (const char* file : kFiles)
        QFontDatabase::addApplicationFont(QString("/usr/share/wine/fonts/") + file);
    // Faces that are not installed resolve to the nearest installed relative.
    QFont::insertSubstitutions("Courier New", {"DejaVu Sans Mono", "Liberation Mono"});
    QFont::insertSubstitutions("Courier New Fett", {"DejaVu Sans Mono", "Liberation Mono"});
    QFont::insertSubstitutions("Lucida Console", {"DejaVu Sans Mono", "Liberation Mono"});
    QFont::insertSubstitutions("Courier", {"DejaVu Sans Mono", "Liberation Mono"});
    QFont::insertSubstitutions("Arial", {"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions("Verdana", {"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions("Times New Roman", {"DejaVu Serif", "Liberation Serif"});
    QFont::insertSubstitutions("MS Shell Dlg", {"Tahoma", "MS Sans Serif"});
    // Symbol faces draw through Unicode replacements of their glyphs (see Text.cpp).
    QFont::insertSubstitutions("Symbol", {"DejaVu Sans"});
    QFont::insertSubstitutions("Wingdings", {"DejaVu Sans"});
    QFont::insertSubstitutions("MS Shell Dlg 2", {"Tahoma", "MS Sans Serif"});
}

}  // namespace

bool SelectOffscreenWithoutDisplay()
{
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM"))
        return false;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_withoutDisplay = true;
    return true;
}

bool RunsWithoutDisplay() { return g_withoutDisplay; }

void EnsureApplication()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!QGuiApplication::instance()) {
            // No display is needed for drawing into bitmaps.
            SelectOffscreenWithoutDisplay();
            static int argc = 1;
            static char name[] = "quorix";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);  // lives as long as the process
        }
        RegisterFaces();
    });
}

SIZE ScreenSize()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = app->primaryScreen()) {
            const QRect r = screen->geometry();
            return SIZE{r.width(), r.height()};
        }
    }
    return SIZE{1024, 768};
}

}  // namespace quorix::gdi

// Fontconfig keeps what it allocates for application fonts until the process ends;
// the leak checker of the sanitizer builds is told so instead of failing every test
// that draws text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
