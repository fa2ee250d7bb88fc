#pragma once
// A console window that keeps its list boxes as vectors, installed as the
// console factory for the life of the object.

#include "runtime/log/DumpContext.h"

#include <string>
#include <vector>

class FakeConsole : public DumpConsoleSurface {
public:
    bool Exists() const override { return exists; }
    void AddString(int console, const CString& line) override { lines[console].push_back(line.GetString()); }
    int GetCount(int console) const override { return static_cast<int>(lines[console].size()); }
    void SetTopIndex(int console, int index) override { topIndex[console] = index; }
    void ResetContent(int console) override { lines[console].clear(); }
    void SetRedraw(int, bool) override {}
    void SetStatusText(const CString& text) override { status = text.GetString(); }
    void ShowConsole(int console) override { shown = console; }
    void SetAutoFollowText(const CString& text) override { autoFollowText = text.GetString(); }

    bool exists = true;
    std::vector<std::string> lines[2];
    int topIndex[2] = {-1, -1};
    std::string status = "Data unknown...";
    int shown = -1;
    std::string autoFollowText = "AutoFollow: On";
};

// Installs a factory whose window is the given fake (one window per install).
class FakeConsoleInstall {
public:
    explicit FakeConsoleInstall(FakeConsole*& created)
    {
        s_created = &created;
        SetDumpConsoleFactory(&Make);
        // A program started earlier in this test process may have turned logging off.
        DumpContext::SetLoggingOff(false);
    }
    ~FakeConsoleInstall()
    {
        SetDumpConsoleFactory(nullptr);
        DumpContext::SetLoggingOff(false);
    }

private:
    static std::unique_ptr<DumpConsoleSurface> Make(DumpContext&)
    {
        auto console = std::make_unique<FakeConsole>();
        *s_created = console.get();
        return console;
    }
    static inline FakeConsole** s_created = nullptr;
};
