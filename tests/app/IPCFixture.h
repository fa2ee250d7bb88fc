#pragma once
// Instance channels of the test's own: the named objects live in a private
// runtime folder inside the test's program folder, so no other program or
// test shares them. The main window is a recorder of what it was handed.

#include "app/instance/IPCChannels.h"
#include "app/instance/IPCExchange.h"
#include "app/instance/RemoteInputWindow.h"

#include "tests/platform/win32/ChildProcess.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quorix::test {

struct RecordingInputWindow final : RemoteInputWindow {
    RecordingInputWindow() { SetRemoteInputWindow(this); }
    ~RecordingInputWindow() override { SetRemoteInputWindow(nullptr); }

    bool IsInputEnabled() override { return enabled; }
    bool IsReady() override { return ready; }
    bool IsLocked() override { return locked; }
    bool IsEnding() override { return ending; }
    void QueueCommandLine(const CString& text) override { queued.push_back("text:" + text.str()); }
    void QueueCommandArguments(const std::vector<CString>& arguments) override
    {
        std::string line = "args:";
        for (size_t i = 0; i < arguments.size(); ++i) {
            line += (i ? "|" : "") + arguments[i].str();
            // As the main window's queue does: a line with "-exit" ends it.
            ending |= arguments[i].CompareNoCase("-exit") == 0;
        }
        queued.push_back(line);
    }
    CWnd* GetRunnerOwner() override { return owner; }
    void SetRunner(LRCManager* value) override { runner = value; }
    LRCManager* GetRunner() override { return runner; }

    bool enabled = true;
    bool ready = true;
    bool locked = false;
    bool ending = false;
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
    // What send gives, sent on a thread of its own while the first instance
    // reads as its bell would make it: a later start ends only once its
    // message was taken.
    template <typename Send>
    auto WhileRead(Send send)
    {
        return WhileReadBy(first, send);
    }
    template <typename Send>
    auto WhileReadBy(IPCChannels& reader, Send send)
    {
        std::atomic<bool> done{false};
        decltype(send()) result{};
        std::thread later([&] {
            result = send();
            done = true;
        });
        while (!done) {
            ExchangeIPCChannels(reader);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        later.join();
        ExchangeIPCChannels(reader);
        return result;
    }
    IPCChannels::Outcome StartLaterWhileReadBy(IPCChannels& reader, const std::string& body)
    {
        return WhileReadBy(reader, [&] {
            IPCChannels later;
            return later.Settle(CommandLineMessage(body), &fatal);
        });
    }
    IPCChannels::Outcome StartLaterWhileRead(const IPCMessage& message)
    {
        return WhileRead([&] {
            IPCChannels later;
            return later.Settle(message, &fatal);
        });
    }
    IPCChannels::Outcome StartLaterWhileRead(const std::string& body)
    {
        return StartLaterWhileRead(CommandLineMessage(body));
    }
    // A child test (ChildProcess.h) while the first instance reads: its exit code.
    int RunChildWhileRead(const std::string& testName, const std::vector<std::string>& environment)
    {
        const pid_t child = StartChild(testName, environment);
        return WhileRead([&] { return WaitChild(child); });
    }

    IPCChannels first;
    RecordingInputWindow window;
    const char* fatal = nullptr;
};

}  // namespace quorix::test
