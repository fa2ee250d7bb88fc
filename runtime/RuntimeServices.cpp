/*
 * Hands out the service object in use: the one an atomic pointer names, or a static fallback while
 * that pointer is null. The pointer does not own its target, so installing or resetting deletes
 * nothing. The fallback never waits for an answer.
 */
#include "runtime/RuntimeServices.h"

#include "platform/win32/Gdi.h"
#include "runtime/log/LogFiles.h"

#include <atomic>
#include <cstdio>

namespace {

class PlainRuntimeServices final : public RuntimeServices {
public:
    void MessageBoxInfo(const CString& text) override { Print("Quorix v0.1.1.2", text); }

    void MessageBoxError(const CString& text) override
    {
        Print("Quorix v0.1.1.2 Error", text);
        // The text goes in as an argument, so a percent sign in it is not read as a format.
        WriteProgramLog("%s", text.GetString());
    }

    void MessageBoxErrorTopmost(const CString& text) override { MessageBoxError(text); }
    void MessageBoxWarning(const CString& text) override { Print("Quorix v0.1.1.2 Warning", text); }
    void MessageBoxWarningTopmost(const CString& text) override { MessageBoxWarning(text); }

    bool MessageBoxYesNo(const CString& text) override
    {
        Print("Quorix v0.1.1.2", text);
        return false;
    }

    void SkinMessageBoxError(const CString& text) override { MessageBoxError(text); }
    void LogMessageText(const CString& text) override { WriteProgramLog("%s", text.GetString()); }
    CString GetLanguageText(const CString&) override { return CString(); }
    CString GetAudioTaskStatusText() override { return CString(); }
    void DumpFontCache() override {}
    void PushClipRgn(HDC dc, HRGN region) override { SelectClipRgn(dc, region); }
    // No stack is kept here, so replacing equals pushing. After two pushes, one pop removes all
    // clipping instead of bringing the first region back.
    void ReplaceClipRgn(HDC dc, HRGN region) override { SelectClipRgn(dc, region); }
    void PopClipRgn(HDC dc) override { SelectClipRgn(dc, nullptr); }

private:
    static void Print(const char* title, const CString& text)
    {
        std::fprintf(stderr, "%s: %s\n", title, text.GetString());
    }
};

PlainRuntimeServices g_plain;
std::atomic<RuntimeServices*> g_installed{nullptr};

}  // namespace

RuntimeServices& GetRuntimeServices()
{
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread changes it in between.
    RuntimeServices* installed = g_installed.load();
    return installed ? *installed : g_plain;
}

void SetRuntimeServices(RuntimeServices* services)
{
    g_installed.store(services);
}
