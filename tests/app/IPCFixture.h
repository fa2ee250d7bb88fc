#pragma once
// Instance channels of the test's own: the named objects live in a private
// runtime folder inside the test's program folder, so no other program or
// test shares them. The main window is a recorder of what it was handed.

#include "app/instance/IPCChannels.h"
#include "app/instance/RemoteInputWindow.h"

#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quorix::test {

struct RecordingInputWindow final : RemoteInputWindow {
    RecordingInputWindow() { SetRemoteInputWindow(this); }
    ~RecordingInputWindow() override { SetRemoteInputWindow(nullptr); }

    bool IsInputEnabled() override { return enabled; }
    bool IsReady() override { return ready; }
    bool IsLocked() override { return locked; }
    void QueueCommandLine(const CString& text) override { queued.push_back("text:" + text.str()); }
    void QueueCommandArguments(const std::vector<CString>& arguments) override
    {
        std::string line = "args:";
        for (size_t i = 0; i < arguments.size(); ++i)
            line += (i ? "|" : "") + arguments[i].str();
        queued.push_back(line);
    }
    CWnd* GetRunnerOwner() override { return owner; }
    void SetRunner(LRCManager* value) override { runner = value; }
    LRCManager* GetRunner() override { return runner; }

    bool enabled = true;
    bool ready = true;
    bool locked = false;
    CWnd* owner = nullptr;
    LRCManager* runner = nullptr;
    std::vector<std::string> queued;
};

inline IPCMessage CommandLineMessage(const std::string& body)
{
    IPCMessage message;
    message.body = body;
    return message;
}

class IPCTest : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_RUNTIME_DIR", PrivateRuntimeFolder().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // This process as the first instance, and a later start beside it.
    void StartFirst() { ASSERT_EQ(first.Settle(CommandLineMessage("first"), &fatal), IPCChannels::FirstInstance); }
    IPCChannels::Outcome StartLater(const std::string& body)
    {
        IPCChannels later;
        return later.Settle(CommandLineMessage(body), &fatal);
    }

    IPCChannels first;
    RecordingInputWindow window;
    const char* fatal = nullptr;
};

}  // namespace quorix::test
