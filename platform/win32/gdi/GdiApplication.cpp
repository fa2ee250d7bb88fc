#include "platform/win32/gdi/GdiApplication.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace quorix::gdi {
namespace {

std::atomic<bool> g_withoutDisplay{false};
std::mutex g_openerLock;
std::function<void()> g_openDisplay;  // under g_openerLock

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

AskedDisplay DisplayAsked()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("QT_QPA_PLATFORM"))
        return std::strcmp(std::getenv("QT_QPA_PLATFORM"), "xcb") == 0 ? AskedDisplay::X11 : AskedDisplay::Other;
    if (set("WAYLAND_DISPLAY"))
        return AskedDisplay::Other;
    return set("DISPLAY") ? AskedDisplay::X11 : AskedDisplay::None;
}

void SelectOffscreen()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_withoutDisplay = true;
}

bool RunsWithoutDisplay() { return g_withoutDisplay; }

DisplayOpener::DisplayOpener(std::function<void()> open)
{
    std::lock_guard lock(g_openerLock);
    g_openDisplay = std::move(open);
}

DisplayOpener::~DisplayOpener()
{
    std::lock_guard lock(g_openerLock);
    g_openDisplay = nullptr;
}

void OpenDisplay()
{
    // Taken out before it runs: what the opening itself asks opens nothing twice.
    std::function<void()> open;
    {
        std::lock_guard lock(g_openerLock);
        open = std::exchange(g_openDisplay, nullptr);
    }
    if (open)
        open();
}

void EnsureApplication()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!QGuiApplication::instance()) {
            // No display is needed for drawing into bitmaps.
            if (DisplayAsked() == AskedDisplay::None)
                SelectOffscreen();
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
