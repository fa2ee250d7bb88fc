/*
 * Keeps one process-wide pointer to the installed desktop and falls back to a built-in headless
 * one, so a caller of InstalledDesktopUi gets an object whether or not a driver has installed its
 * own. ModalScope brackets a dialog: its constructor notes the focus and disables the owner's
 * top-level window, and its destructor enables the window before giving the focus back.
 */
#include "platform/win32/window/DesktopUi.h"

#include "platform/win32/Window.h"

#include <atomic>
#include <mutex>

namespace quorix::win {
namespace {

// Used while no desktop is installed: nothing can be shown, so every chooser is
// cancelled and boxes take their default answer; the clipboard is kept here.
class HeadlessDesktop : public DesktopUi {
public:
    UINT TrackMenu(const std::vector<MenuEntry>&, POINT, HWND) override { return 0; }
    int ShowMessageBox(const MessageBoxRequest& request) override { return request.defaultButton; }
    bool ChooseFile(const FileDialogRequest& request, const FileDialogHooks&, FileDialogResult& result) override
    {
        result.checkBoxes.clear();
        // The states are filled in although the answer is a cancel, since callers read them in
        // either case.
        for (const CheckBoxRequest& box : request.checkBoxes)
            result.checkBoxes.push_back(box.checked);
        return false;
    }
    bool ChooseFolder(const FolderDialogRequest& request, FolderDialogResult& result) override
    {
        result.checkBoxes.clear();
        for (const CheckBoxRequest& box : request.checkBoxes)
            result.checkBoxes.push_back(box.checked);
        return false;
    }
    bool PickColor(HWND, COLORREF, COLORREF&) override { return false; }
    void SetClipboardText(const std::string& text) override
    {
        std::lock_guard lock(m_mutex);
        m_text = text;
        m_hasText = true;
        m_files.clear();
    }
    bool ClipboardText(std::string& text) override
    {
        std::lock_guard lock(m_mutex);
        text = m_text;
        return m_hasText;
    }
    void SetClipboardFiles(const std::vector<std::string>& paths) override
    {
        std::lock_guard lock(m_mutex);
        m_files = paths;
        m_text.clear();
        // The separator depends on m_text being empty at the start, hence the clear above: "/a"
        // and "/b" become "/a\n/b".
        for (const std::string& path : paths)
            m_text += (m_text.empty() ? "" : "\n") + path;
        m_hasText = !paths.empty();
    }
    bool ClipboardFiles(std::vector<std::string>& paths) override
    {
        std::lock_guard lock(m_mutex);
        paths = m_files;
        return !m_files.empty();
    }

private:
    std::mutex m_mutex;
    std::string m_text;
    bool m_hasText = false;
    std::vector<std::string> m_files;
};

// Not owned: replacing the pointer deletes nothing, so the installer must keep its object alive
// while it is in use.
std::atomic<DesktopUi*> g_installed{nullptr};

}  // namespace

void InstallDesktopUi(DesktopUi* ui) { g_installed = ui; }

DesktopUi* InstalledDesktopUi()
{
    static HeadlessDesktop headless;
    // Read once, so a removal on another thread cannot turn the tested pointer into null before it
    // is returned.
    DesktopUi* ui = g_installed;
    return ui ? ui : &headless;
}

ModalScope::ModalScope(HWND owner)
{
    HWND top = owner;
    while (top && (GetWindowLongPtrA(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    // Without a live owner all members keep their defaults, and the destructor does nothing.
    if (!top || !IsWindow(top))
        return;
    m_top = top;
    m_focus = GetFocus();
    // A nested scope on the same window finds it disabled already and leaves the enabling to the
    // outer one.
    m_wasEnabled = IsWindowEnabled(top);
    EnableWindow(top, FALSE);
}

ModalScope::~ModalScope()
{
    if (m_top && m_wasEnabled && IsWindow(m_top))
        EnableWindow(m_top, TRUE);
    // Disabling the owner took the focus from it; the window that had it gets it back,
    // unless another took it meanwhile.
    if (m_focus && !GetFocus() && IsWindow(m_focus))
        SetFocus(m_focus);
}

}  // namespace quorix::win
