#pragma once
// The program's whole life in a test: the application object runs its start,
// the main window's modal loop and its shut-down, while steps given by the
// test run one by one from a timer inside the loop.

#include "app/PlaylistServicesImpl.h"
#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/app/RecordingComponentWindows.h"
#include "tests/skin/controls/ModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QuorixAppFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The "no sound" device keeps time without a sound card.
        setenv("SDL_AUDIODRIVER", "quorix-test-none", 1);
        home = std::getenv("QUORIX_HOME");
        // A player running beside the test must not make this one a second instance.
        setenv("XDG_RUNTIME_DIR", quorix::test::PrivateRuntimeFolder().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // Runs the program's life with these arguments; the steps run one by one
    // from a timer once the main window's loop runs.
    BOOL Run(std::vector<std::string> arguments, std::deque<std::function<void()>> steps)
    {
        arguments.insert(arguments.begin(), "quorix");
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        app.m_argc = static_cast<int>(argv.size());
        app.m_argv = argv.data();
        ModalScript script(std::move(steps));
        const BOOL result = app.InitInstance();
        stepsDone = script.Done();
        return result;
    }

    static bool HasService()
    {
        return dynamic_cast<PlaylistServicesImpl*>(&GetPlaylistServices()) != nullptr;
    }

    static bool Contains(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Steps that close the window once the condition holds, or after about
    // five seconds; true in closedByTest when the condition never held.
    std::deque<std::function<void()>> CloseWhen(std::function<bool()> condition)
    {
        std::deque<std::function<void()>> steps;
        for (int i = 0; i < 1000; ++i)
            steps.push_back([this, condition] {
                if (!closing && condition()) {
                    closing = true;
                    GQuorixWnd->PostMessage(WM_CLOSE);
                }
            });
        steps.push_back([this] {
            if (!closing)
                GQuorixWnd->PostMessage(WM_CLOSE);
            closedByTest = !closing;
        });
        return steps;
    }

    // The stages run in order, each once its condition holds (checked on every
    // tick of the loop), and the window closes after the last; a stage that
    // never comes leaves unfinished set.
    struct Stage {
        std::function<bool()> ready;
        std::function<void()> action;
    };

    void RunStages(std::vector<std::string> arguments, std::vector<Stage> stages)
    {
        size_t next = 0;
        std::deque<std::function<void()>> steps;
        for (int i = 0; i < 4000; ++i)
            steps.push_back([&] {
                if (next < stages.size() && (!stages[next].ready || stages[next].ready())) {
                    stages[next].action();
                    if (++next == stages.size())
                        GQuorixWnd->PostMessage(WM_CLOSE);
                }
            });
        steps.push_back([&] {
            if (next < stages.size())
                GQuorixWnd->PostMessage(WM_CLOSE);
        });
        Run(std::move(arguments), std::move(steps));
        unfinished = next < stages.size();
    }

    std::string ProgramLog() const { return quorix::test::ReadBytes(std::filesystem::path(home) / "Quorix.log"); }

    std::filesystem::path home;
    std::vector<char*> argv;
    bool stepsDone = false;
    bool closing = false;
    bool closedByTest = false;
    bool unfinished = false;
    RecordingComponentWindows windows;
    CQuorixApp app;
};
