/*
 * Runs the visual-effect plug-in manager on fixture libraries copied into a plugins folder below
 * the test home, and checks which of them load, which calls they get and how a crash is
 * remembered. The fixtures write their calls to a log file whose path they get through an
 * environment variable, while TestPluginMgr keeps what the manager would log or show. InitSystem
 * on a new manager stands for a program start. Starts are linked by what lies on disk and in the
 * settings: the folder, the stored plug-in name and the marker file plugin_starting. Crashes are
 * made in forked children, so the parent can examine what they leave behind.
 */
#include "components/xvf/PluginMgr.h"

#include "components/xvf/PluginFolder.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "runtime/crash/CrashHandler.h"
#include "tests/TestFifo.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Holds the file name of the current plug-in, not its index, so the choice survives when other
// plug-ins are added or removed.
constexpr const char* kCurrentSetting = "quorix_cfg/plugin_mgr/plugin:xvf";

// The manager with its log lines and its limit warning kept.
class TestPluginMgr : public PluginMgr {
public:
    std::vector<std::string> lines;
    // The part of the lines that the manager flagged as refusals. These lines are in the full list
    // as well.
    std::vector<std::string> refusals;
    std::vector<std::string> warnings;

    // Matches a whole line, so a test that uses it pins the complete wording.
    bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

protected:
    void Log(const CString& line, bool refusal) override
    {
        lines.emplace_back(line.GetString());
        if (refusal)
            refusals.emplace_back(line.GetString());
    }
    // Keeps the text in place of showing a box, which would wait for a user.
    void ShowWarning(const CString& text) override { warnings.emplace_back(text.GetString()); }
};

class PluginMgrTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = quorix::test::Home() / "plugins";
        fs::create_directories(folder);
        // Set outright, because the rights a new folder gets depend on the umask. The manager
        // refuses a plugins folder that others may write, and then every test here would load
        // nothing.
        chmod(folder.c_str(), 0755);
        log = quorix::test::Home() / "calls.log";
        // The fixtures run inside the test process, and forked children inherit the variable, so
        // all of them write to this one log.
        setenv("XVF_FIXTURE_LOG", log.c_str(), 1);
        // Matches no plug-in file, so a test starts with no earlier choice and the first plug-in
        // becomes the current one.
        g_ConfigSettings.GetOrAddValue(kCurrentSetting, ConfigKind_String, 1, 1).SetFirstString("N/A");
    }
    void TearDown() override { unsetenv("XVF_FIXTURE_LOG"); }

    // A fixture plug-in (good, badversion, ...) installed under the name.
    fs::path Install(const std::string& fixture, const std::string& name)
    {
        const fs::path to = folder / name;
        fs::copy_file(fs::path(XVF_FIXTURE_FOLDER) / ("xvf_fixture_" + fixture + ".so"), to,
                      fs::copy_options::overwrite_existing);
        // Sets the mode by hand, since a copy that its group or others may write would be refused.
        // Tests that want such a file change the mode afterwards.
        chmod(to.c_str(), 0755);
        return to;
    }

    // One entry for each logged call, oldest first, in the form "fixture:call a b c". The first
    // part is the fixture's own name and not the name it was installed under.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        std::istringstream in(quorix::test::ReadBytes(log));
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        return calls;
    }

    // Asking takes a reference of its own, which is given back at once.
    static bool IsLoaded(const fs::path& path)
    {
        // RTLD_NOLOAD maps nothing: a null handle means that the library is not in the process.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

    static std::string Name(const PluginMgr& manager, int index)
    {
        XVF_Info info{};
        return manager.GetPluginInfo(index, info) ? std::string(info.name) : std::string("(none)");
    }

    fs::path folder;
    fs::path log;
};

TEST_F(PluginMgrTest, LoadsInNameOrderWithTheCallsInTheirOrderAndExitsThemAtTheEnd)
{
    // The second by name is installed first, so the order found below comes from sorting and not
    // from when the files were made. The file other.so lacks the xvf_ prefix and has to be passed
    // over.
    const fs::path b = Install("good", "xvf_b.so");
    Install("nodialogs", "xvf_a.so");
    Install("good", "other.so");
    TestPluginMgr manager;
    ASSERT_TRUE(manager.InitSystem());

    ASSERT_EQ(manager.GetPluginCount(), 2);
    EXPECT_EQ(manager.GetPluginFileName(0), "xvf_a.so");
    EXPECT_EQ(Name(manager, 1), "good");
    EXPECT_EQ(manager.GetCurrentPlugin(), 0);
    EXPECT_TRUE(manager.Logged("PluginMgr: Loading... good v2.5 - by Tests"));
    // A plug-in gets version, init and info in that order, and all three are done before the next
    // plug-in is touched.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"nodialogs:version 0 0 0", "nodialogs:init 112 10 10",
                                                 "nodialogs:info 0 0 0", "good:version 0 0 0", "good:init 112 10 10",
                                                 "good:info 0 0 0"}));
    EXPECT_TRUE(IsLoaded(b));

    manager.ExitSystem();
    EXPECT_EQ(manager.GetPluginCount(), 0);
    // Its code stays: a thread the plug-in started may still run it.
    EXPECT_TRUE(IsLoaded(b));
    // The plug-in loaded last gets the last exit call.
    EXPECT_EQ(Calls().back(), "good:exit 0 0 0");
    // The first plug-in was current by default, and its file name has now replaced "N/A" in the
    // settings.
    EXPECT_STREQ(g_ConfigSettings.GetValue(kCurrentSetting).GetVariant(0).GetText(), "xvf_a.so");
}

TEST_F(PluginMgrTest, AFailedStepLeavesThePluginOutWithOneLogLine)
{
    struct Case {
        const char* fixture;
        const char* line;
        // Whether the plug-in must still get its exit call. Once init has been called, even if it
        // failed, exit has to follow. A plug-in turned away before init must not hear exit.
        bool exits;
    };
    const Case cases[] = {
        {"badversion", "PluginMgr: Loading... xvf_badversion.so failed - unsupported interface", false},
        {"nosize", "PluginMgr: Loading... xvf_nosize.so failed - unable to load interface", false},
        {"initfails", "PluginMgr: Loading... xvf_initfails.so failed - InitPlugin() failed", true},
        {"nullinfo", "PluginMgr: Loading... xvf_nullinfo.so failed - GetInfo() failed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Otherwise the last call of the fixture before could be taken for one of this case.
        fs::remove(log);
        // A file of its own each: the code of one left out stays mapped.
        const fs::path path = Install(c.fixture, std::string("xvf_") + c.fixture + ".so");
        TestPluginMgr manager;
        manager.InitSystem();
        // Clears the folder for the next case, which must find its own plug-in alone. Code that is
        // already mapped does not need the file name any more.
        fs::remove(path);
        EXPECT_EQ(manager.GetPluginCount(), 0);
        EXPECT_EQ(manager.GetCurrentPlugin(), -1);
        EXPECT_TRUE(manager.Logged(c.line));
        const std::vector<std::string> calls = Calls();
        // Looks at the last call only: exit must be there, and last, exactly where the case
        // expects it. An empty log counts as no exit.
        EXPECT_EQ(!calls.empty() && calls.back() == std::string(c.fixture) + ":exit 0 0 0", c.exits);
    }
}

TEST_F(PluginMgrTest, TextsWithoutTheirEndAreCutAt63Characters)
{
    // This fixture fills both texts without a terminating zero, so reading them as plain strings
    // would run past their ends. The cut has to hold for callers and for the log line alike.
    Install("longtexts", "xvf_long.so");
    TestPluginMgr manager;
    manager.InitSystem();
    XVF_Info info{};
    ASSERT_TRUE(manager.GetPluginInfo(0, info));
    EXPECT_EQ(std::string(info.name), std::string(63, 'N'));
    EXPECT_EQ(std::string(info.author), std::string(63, 'A'));
    EXPECT_TRUE(manager.Logged("PluginMgr: Loading... " + std::string(63, 'N') + " v2.5 - by " + std::string(63, 'A')));
}

TEST_F(PluginMgrTest, CodeOthersCanChangeAndNamesTheMarkerCannotCarryAreRefused)
{
    const fs::path outside = quorix::test::Home() / "shared";
    fs::create_directories(outside);
    // The library in here gets mode 0755 below, so it is the folder alone that causes the refusal.
    chmod(outside.c_str(), 0777);
    fs::copy_file(fs::path(XVF_FIXTURE_FOLDER) / "xvf_fixture_good.so", outside / "real.so");
    chmod((outside / "real.so").c_str(), 0755);
    fs::create_symlink(outside / "real.so", folder / "xvf_link.so");
    const fs::path groupWritable = Install("good", "xvf_group.so");
    // Write permission for the group is enough to be refused, even with none for everybody else.
    chmod(groupWritable.c_str(), 0775);
    // A name the crash marker cannot carry could never be left out after a crash.
    Install("good", "xvf_a\nb.so");
    Install("good", "xvf_ok.so");

    TestPluginMgr manager;
    manager.InitSystem();
    ASSERT_EQ(manager.GetPluginCount(), 1);
    EXPECT_EQ(manager.GetPluginFileName(0), "xvf_ok.so");
    // The refusals come in name order too. The name with the line break is refused because the
    // marker is a single line holding a file name.
    EXPECT_EQ(manager.refusals,
              (std::vector<std::string>{"PluginMgr: Loading... xvf_a\nb.so refused - it has a name that cannot be "
                                        "noted for a crash",
                                        "PluginMgr: Loading... xvf_group.so refused - it is writable by others",
                                        "PluginMgr: Loading... xvf_link.so refused - it lies in a folder others can change"}));

    // A folder anyone may write loads nothing at all.
    chmod(folder.c_str(), 0777);
    // The refusal names the folder once and not each file in it, and even xvf_ok.so, which loaded
    // a moment ago, is left out.
    TestPluginMgr open;
    open.InitSystem();
    EXPECT_EQ(open.GetPluginCount(), 0);
    ASSERT_EQ(open.refusals.size(), 1u);
    // The message gives the resolved path, so the expected text is built from the canonical one.
    EXPECT_EQ(open.refusals[0], "PluginMgr: Plugin folder " + fs::canonical(folder).string() +
                                    " refused - it is writable by others");
}

TEST_F(PluginMgrTest, CodeBelowAFolderOthersCanChangeIsRefused)
{
    // A link to a file whose own folder is safe, in a folder that anyone may write.
    const fs::path open = quorix::test::Home() / "open";
    fs::create_directories(open / "safe");
    // Whoever may write here could put another folder under the name "safe", whatever the modes of
    // that folder and its file are. So the folders further up have to be checked as well.
    chmod(open.c_str(), 0777);
    chmod((open / "safe").c_str(), 0755);
    fs::copy_file(fs::path(XVF_FIXTURE_FOLDER) / "xvf_fixture_good.so", open / "safe" / "real.so");
    chmod((open / "safe" / "real.so").c_str(), 0755);
    fs::create_symlink(open / "safe" / "real.so", folder / "xvf_deep.so");
    Install("good", "xvf_ok.so");
    TestPluginMgr manager;
    manager.InitSystem();
    ASSERT_EQ(manager.GetPluginCount(), 1);
    EXPECT_EQ(manager.GetPluginFileName(0), "xvf_ok.so");
    EXPECT_EQ(manager.refusals,
              (std::vector<std::string>{"PluginMgr: Loading... xvf_deep.so refused - it lies in a folder others can change"}));

    // The plug-ins folder itself a link into such a folder: nothing is loaded.
    fs::rename(folder, open / "safe" / "plugins");
    // The path the manager uses stays the same, but it now leads through the folder with mode
    // 0777.
    fs::create_symlink(open / "safe" / "plugins", folder);
    TestPluginMgr linked;
    linked.InitSystem();
    EXPECT_EQ(linked.GetPluginCount(), 0);
    EXPECT_EQ(linked.refusals, (std::vector<std::string>{"PluginMgr: Plugin folder " +
                                                         fs::canonical(folder).string() +
                                                         " refused - it lies in a folder others can change"}));

    // Its parent made safe, the same link loads.
    chmod(open.c_str(), 0755);
    TestPluginMgr safe;
    safe.InitSystem();
    // Both files moved along with the folder, and the link xvf_deep.so now leads through folders
    // with mode 0755 alone, so it loads beside xvf_ok.so.
    EXPECT_EQ(safe.GetPluginCount(), 2);
    EXPECT_TRUE(safe.refusals.empty());
}

TEST_F(PluginMgrTest, AFileSwappedWhileItLoadsNeverRunsTheOtherCode)
{
    // Two files that take turns under one name: one safe, one that others may write.
    const fs::path stage = quorix::test::Home() / "stage";
    fs::create_directories(stage);
    chmod(stage.c_str(), 0755);
    fs::copy_file(fs::path(XVF_FIXTURE_FOLDER) / "xvf_fixture_good.so", stage / "good.so");
    fs::copy_file(fs::path(XVF_FIXTURE_FOLDER) / "xvf_fixture_foreign.so", stage / "foreign.so");
    chmod((stage / "good.so").c_str(), 0755);
    // The mode marks this one for refusal, and its calls would appear in the log as "foreign:".
    chmod((stage / "foreign.so").c_str(), 0777);
    const fs::path target = folder / "xvf_swap.so";
    // Without the xvf_ prefix, so the manager does not take the half-finished step for a plug-in.
    const fs::path next = folder / "swap.next";
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    // Makes a hard link under a spare name and renames it over the target. The rename replaces the
    // name in one step, so from the first swap on the manager finds one file or the other and
    // never a gap or a half-copied library.
    std::thread swapper([&] {
        for (bool good = true; !stop; good = !good) {
            // link fails if the name already exists, so anything left from an earlier round has to
            // go first.
            unlink(next.c_str());
            if (link((stage / (good ? "good.so" : "foreign.so")).c_str(), next.c_str()) == 0 &&
                rename(next.c_str(), target.c_str()) == 0)
                ++swaps;
        }
    });
    // Before the first swap there is no plug-in to find, and early rounds would count neither as
    // loaded nor as refused.
    quorix::test::WaitFor([&] { return swaps > 0; });

    int loaded = 0;
    int refused = 0;
    // At least 100 rounds, then on until both outcomes were seen five times, and 2000 at most.
    // With 60 loaded and 40 refused after 100 rounds it stops; with 97 and 3 it goes on.
    for (int i = 0; i < 2000 && (i < 100 || loaded < 5 || refused < 5); ++i) {
        TestPluginMgr manager;
        manager.InitSystem();
        loaded += manager.GetPluginCount();
        refused += static_cast<int>(manager.refusals.size());
        if (manager.GetPluginCount() == 1) {
            EXPECT_EQ(Name(manager, 0), "good");
        }
        manager.ExitSystem();
    }
    stop = true;
    swapper.join();
    // Read after the swapper has ended. A single line from the foreign library would mean that its
    // code was run, even if it was dropped later.
    EXPECT_EQ(quorix::test::ReadBytes(log).find("foreign:"), std::string::npos);
    // Both counts must have moved. If one of the files had never been met, the loop would have
    // proved nothing about the swapping.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

// The same rule as in the swapping test, but with the exchange placed exactly between the check
// and the load, so it does not depend on timing.
TEST_F(PluginMgrTest, TheFileCheckedIsTheFileLoadedWhateverTakesItsNameMeanwhile)
{
    Install("good", "xvf_swap.so");
    const fs::path foreign = Install("foreign", "foreign.next");
    chmod(foreign.c_str(), 0777);
    const PluginFolder plugins(quorix::test::Home().string());
    const char* reason = nullptr;
    // The checks are made on a file that is already open, and the descriptor goes on meaning that
    // file whatever happens to its name.
    const Descriptor file = plugins.OpenFile("xvf_swap.so", &reason);
    ASSERT_TRUE(file.IsOpen()) << reason;
    // Another file takes the name between the check and the load.
    fs::rename(foreign, folder / "xvf_swap.so");
    // Loads through the descriptor's own path and not by file name. By name, dlopen would get the
    // foreign library here.
    void* library = dlopen(file.ProcPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    XVF_Info info{};
    // Asks the library directly, with no manager between, since its name is all that is needed to
    // tell the two apart.
    reinterpret_cast<XVF_Info* (*)(XVF_Info*)>(dlsym(library, "XVF_GetInfo"))(&info);
    EXPECT_STREQ(info.name, "good");
    dlclose(library);
}

TEST_F(PluginMgrTest, APluginThatCrashedWhileStartingIsLeftOutAndTheUserToldOnce)
{
    Install("initcrashes", "xvf_crash.so");
    Install("good", "xvf_ok.so");
    const fs::path marker = quorix::test::Home() / "plugin_starting";
    // The crash itself, in a child: the marker it leaves behind names the plug-in.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither runs the parent's clean-up a second time nor
    // goes on with the other tests. Status 0 means that it did not crash.
    if (child == 0) {
        TestPluginMgr crashing;
        crashing.InitSystem();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Any end but a clean exit will do here, as no crash handler is installed and the way of dying
    // is not the point.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The plug-in that was starting is named, followed by a line break. It sorts before xvf_ok.so,
    // so that one had not been reached.
    EXPECT_EQ(quorix::test::ReadBytes(marker), "xvf_crash.so\n");

    TestPluginMgr next;
    next.InitSystem();
    ASSERT_EQ(next.GetPluginCount(), 1);
    EXPECT_EQ(next.GetPluginFileName(0), "xvf_ok.so");
    ASSERT_EQ(next.warnings.size(), 1u);
    EXPECT_NE(next.warnings[0].find("'xvf_crash.so' crashed the program and has been disabled"), std::string::npos);
    // The marker is used up by this start, or the next one would warn again.
    EXPECT_FALSE(fs::exists(marker));
    // The plug-in no longer lies under its name. This is what keeps it out of later starts, when
    // the marker is gone.
    EXPECT_FALSE(fs::exists(folder / "xvf_crash.so"));
    next.ExitSystem();

    // Told once: the next start neither loads it nor says anything.
    TestPluginMgr later;
    later.InitSystem();
    EXPECT_EQ(later.GetPluginCount(), 1);
    EXPECT_TRUE(later.warnings.empty());
    EXPECT_FALSE(fs::exists(marker));
}

// A crash in a later call (here its first frame) names the plug-in too:
// in the report, by its file, and in the marker for the next start.
TEST_F(PluginMgrTest, APluginThatCrashesInAFrameIsReportedAndLeftOutFromTheNextStart)
{
    Install("framecrashes", "xvf_frame.so");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed in the child alone and before the manager starts, so the test process keeps
        // its own signal handling.
        InstallCrashHandler();
        TestPluginMgr crashing;
        crashing.InitSystem();
        uint32_t pixels[4] = {};
        const float values[1] = {};
        // Two by two pixels of four bytes make rows of 8 bytes, and the four array elements cover
        // the whole surface.
        crashing.Frame(XVF_Surface{pixels, 2, 2, 8}, values, 1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The handler writes its report, yet the process still has to die of the signal itself.
    // WTERMSIG means something only after WIFSIGNALED, hence the order.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    EXPECT_EQ(quorix::test::ReadBytes(quorix::test::Home() / "plugin_starting"), "xvf_frame.so\n");
    const std::string report = quorix::test::ReadBytes(quorix::test::Home() / "crashdump_unknown_unknown.txt");
    // The expected text stops right after "PluginMgr.cpp:", so the line number that follows may
    // change without breaking the test.
    EXPECT_NE(report.find("occurred in module 'xvf_frame'...\r\n...while calling the visual-effect plug-in "
                          "'xvf_frame.so' (PluginMgr.cpp:"),
              std::string::npos)
        << report.substr(0, 2000);

    TestPluginMgr next;
    next.InitSystem();
    EXPECT_EQ(next.GetPluginCount(), 0);
    ASSERT_EQ(next.warnings.size(), 1u);
    EXPECT_NE(next.warnings[0].find("'xvf_frame.so' crashed the program"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "xvf_frame.so"));
}

// A thread the plug-in started crashes outside any call of the manager's,
// in the plug-in's code or in the C library's it called: the marker names
// the plug-in all the same.
TEST_F(PluginMgrTest, APluginWhoseOwnThreadCrashesIsLeftOutFromTheNextStart)
{
    // Two kinds of crash place: in the first the plug-in's own code is at fault, in the second the
    // fault lies in a C library function, so the address alone does not point to the plug-in.
    for (const std::string fixture : {"threadcrashes", "threadcrasheslibc"}) {
        SCOPED_TRACE(fixture);
        const std::string name = "xvf_" + fixture + ".so";
        Install(fixture, name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstallCrashHandler();
            TestPluginMgr crashing;
            // Returns normally here: the crash comes from the thread the plug-in started and not
            // from a call the manager is waiting for.
            crashing.InitSystem();
            // Keeps the child alive until that thread crashes. pause returns after a handled
            // signal, hence the loop.
            for (;;)
                pause();
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
        EXPECT_EQ(quorix::test::ReadBytes(quorix::test::Home() / "plugin_starting"), name + "\n");

        TestPluginMgr next;
        next.InitSystem();
        // In the second round this also shows that the plug-in disabled in the first one stays
        // out.
        EXPECT_EQ(next.GetPluginCount(), 0);
        ASSERT_EQ(next.warnings.size(), 1u);
        EXPECT_NE(next.warnings[0].find("'" + name + "' crashed the program"), std::string::npos);
    }
}

TEST_F(PluginMgrTest, AMarkerThatNamesNoPluginHereIsForgottenQuietly)
{
    Install("good", "xvf_ok.so");
    const fs::path marker = quorix::test::Home() / "plugin_starting";
    // A plug-in that is not in the folder, a path that leads out of the folder, and an empty
    // marker. None of them may cause a warning or keep the good plug-in from loading, and the
    // marker has to go each time.
    for (const char* text : {"xvf_gone.so\n", "../quorix.cfg\n", ""}) {
        SCOPED_TRACE(text);
        quorix::test::WriteBytes(marker, text);
        TestPluginMgr manager;
        manager.InitSystem();
        EXPECT_EQ(manager.GetPluginCount(), 1);
        EXPECT_TRUE(manager.warnings.empty());
        EXPECT_FALSE(fs::exists(marker));
    }
}

TEST_F(PluginMgrTest, AFifoWhereTheMarkerGoesNeverHoldsTheStartUp)
{
    Install("good", "xvf_ok.so");
    const fs::path marker = quorix::test::Home() / "plugin_starting";
    // Opening a FIFO in the plain way blocks until the other end is opened too, which nobody does
    // here, so a start that did so would hang.
    ASSERT_EQ(mkfifo(marker.c_str(), 0600), 0);
    TestPluginMgr manager;
    EXPECT_TRUE(quorix::test::ReturnsWithoutWaitingOn(marker, [&] { manager.InitSystem(); }));
    EXPECT_EQ(manager.GetPluginCount(), 1);
}

TEST_F(PluginMgrTest, TwentyAreLoadedAndTheRestNamedInOneWarning)
{
    for (int i = 0; i < 22; ++i) {
        char name[32];
        // Two digits with a leading zero make name order equal number order: xvf_00.so to
        // xvf_19.so take the 20 places, and numbers 20 and 21 are left over.
        std::snprintf(name, sizeof name, "xvf_%02d.so", i);
        Install("good", name);
    }
    TestPluginMgr manager;
    manager.InitSystem();
    EXPECT_EQ(manager.GetPluginCount(), 20);
    EXPECT_EQ(manager.GetPluginFileName(19), "xvf_19.so");
    // Comparing the whole list makes sure that the two leftovers share one warning.
    EXPECT_EQ(manager.warnings, (std::vector<std::string>{
                                    "Quorix currently can only load 20 XVF-Plugins. The following plugins weren't "
                                    "loaded due to this:\n\n    xvf_20.so\n    xvf_21.so"}));
}

TEST_F(PluginMgrTest, TheStoredNameChoosesTheCurrentPlugin)
{
    Install("good", "xvf_a.so");
    Install("good", "xvf_b.so");
    g_ConfigSettings.GetValue(kCurrentSetting).SetFirstString("xvf_b.so");
    TestPluginMgr manager;
    manager.InitSystem();
    EXPECT_EQ(manager.GetCurrentPlugin(), 1);

    // The comparison minds upper and lower case, so this name matches no plug-in and the first one
    // is taken.
    g_ConfigSettings.GetValue(kCurrentSetting).SetFirstString("XVF_B.so");
    TestPluginMgr other;
    other.InitSystem();
    EXPECT_EQ(other.GetCurrentPlugin(), 0);
}

TEST_F(PluginMgrTest, SelectingBringsSizeAndSongUpToDateBeforeTheNextFrame)
{
    Install("good", "xvf_a.so");
    Install("nodialogs", "xvf_b.so");
    TestPluginMgr manager;
    manager.InitSystem();
    manager.SizeChanged(200, 50, false);
    // Size and song arrive while plug-in 0 is current. Plug-in 1 has to be given both later, when
    // it is selected.
    manager.SongChanged("Song", 5);
    // Drops the start-up calls and those made to plug-in 0, so the list below begins with the
    // selection.
    fs::remove(log);

    EXPECT_FALSE(manager.SelectPlugin(-1));
    // With two plug-ins, 2 is the first index past the end. A refused index leaves the current
    // plug-in as it was.
    EXPECT_FALSE(manager.SelectPlugin(2));
    EXPECT_EQ(manager.GetCurrentPlugin(), 0);
    ASSERT_TRUE(manager.SelectPlugin(1));
    float values[3] = {};
    std::vector<uint32_t> pixels(200 * 50);
    // Rows of 200 pixels at four bytes make the 800 bytes given here, and the buffer holds 200 *
    // 50 = 10000 pixels.
    manager.Frame(XVF_Surface{pixels.data(), 200, 50, 800}, values, 3);
    // Selected again with nothing new, it hears only the frame.
    manager.SelectPlugin(1);
    manager.Frame(XVF_Surface{pixels.data(), 200, 50, 800}, values, 3);
    // Size comes before song and both before the first frame. The second frame stands alone, as
    // nothing had changed since.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"nodialogs:size 200 50 0", "nodialogs:Song 5 0 0",
                                                 "nodialogs:frame 200 50 3", "nodialogs:frame 200 50 3"}));

    // The dialogs: only where the plug-in offers them.
    fs::remove(log);
    // Plug-in 1 offers no dialogs and index 5 does not exist, so both calls must pass without
    // effect. Plug-in 0 gets its about call although plug-in 1 is current, because the index
    // decides.
    manager.DisplayConfig(1);
    manager.DisplayAbout(0);
    manager.DisplayConfig(5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"good:about 0 0 0"}));
}

}  // namespace
