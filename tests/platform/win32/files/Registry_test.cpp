/*
 * Exercises the Win32 registry calls against a store kept in a file: round trips of keys and
 * values, deletion, use by several processes, and damaged contents. Small helpers wrap creating a
 * key and writing or reading a string, and RegistryStore::FileName() gives the path where a test
 * has to inspect or replace the file itself. The two DISABLED_ tests are bodies for child
 * processes, which the parent tests start by name and judge by exit status. A child first switches
 * to its parent's home, so that both work on one store.
 */
#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/Registry.h"
#include "platform/win32/files/RegistryStore.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/platform/win32/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char kClasses[] = "SOFTWARE\\Classes\\";

// A failure is recorded without ending the test, so the result can be NULL. The caller owns the
// returned handle. Pass disposition to learn whether the key was created or already there.
HKEY CreateKey(HKEY root, const std::string& path, DWORD* disposition = nullptr)
{
    HKEY key = NULL;
    EXPECT_EQ(RegCreateKeyEx(root, path.c_str(), 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL, &key,
                             disposition),
              ERROR_SUCCESS)
        << path;
    return key;
}

// The stored size counts the terminating NUL, as REG_SZ data should: "audio/mpeg" has 10
// characters and is stored as 11 bytes.
LSTATUS SetString(HKEY key, const char* name, const std::string& text)
{
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

// An empty result is ambiguous: the value may be empty, missing, of another type, or longer than
// the 260-byte buffer. Pass status to tell a failed query from an empty string.
std::string QueryString(HKEY key, const char* name, LSTATUS* status = nullptr)
{
    char buffer[260] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LSTATUS result = RegQueryValueEx(key, name, NULL, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (status)
        *status = result;
    return result == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : std::string();
}

}  // namespace

TEST(Registry, FileTypeClassLayoutRoundTrips)
{
    DWORD disposition = 0;
    HKEY extension = CreateKey(HKEY_LOCAL_MACHINE, std::string(kClasses) + ".mp3", &disposition);
    // Holds only if the store has no such key when the test begins.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(SetString(extension, "", "Quorix.Audio"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(extension, "Content Type", "audio/mpeg"), ERROR_SUCCESS);
    const DWORD browserFlags = 8;
    // One call creates the whole chain Quorix.Audio, Shell, open and Command, though none of the
    // parents exists yet.
    HKEY command = CreateKey(HKEY_LOCAL_MACHINE, std::string(kClasses) + "Quorix.Audio\\Shell\\open\\Command");
    EXPECT_EQ(RegSetValueEx(command, "BrowserFlags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&browserFlags), 4),
              ERROR_SUCCESS);
    RegCloseKey(command);

    CreateKey(HKEY_LOCAL_MACHINE, std::string(kClasses) + ".MP3", &disposition);  // names ignore case
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

    EXPECT_EQ(QueryString(extension, NULL), "Quorix.Audio");  // NULL and "" are the default value
    EXPECT_EQ(QueryString(extension, "CONTENT TYPE"), "audio/mpeg");
    LSTATUS status = 0;
    QueryString(extension, "PerceivedType", &status);
    EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);

    // The size query, and a buffer one byte short.
    DWORD size = 0;
    // With no buffer the call succeeds and reports the bytes needed: 10 characters plus the NUL.
    EXPECT_EQ(RegQueryValueEx(extension, "Content Type", NULL, NULL, NULL, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 11u);
    char shortBuffer[10];
    // The size goes in as the room available and comes out as the room needed, so it has to be set
    // again before each query. Here 10 goes in and 11 comes back.
    size = sizeof shortBuffer;
    EXPECT_EQ(RegQueryValueEx(extension, "Content Type", NULL, NULL, reinterpret_cast<BYTE*>(shortBuffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 11u);

    HKEY viaClassesRoot = NULL;
    // HKEY_CLASSES_ROOT shows the keys under SOFTWARE\Classes, so the key written through
    // HKEY_LOCAL_MACHINE is found here without that prefix.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Quorix.Audio\\Shell\\open\\Command", 0, KEY_READ, &viaClassesRoot),
              ERROR_SUCCESS);
    DWORD flags = 0, type = 0;
    size = sizeof flags;
    EXPECT_EQ(RegQueryValueEx(viaClassesRoot, "BrowserFlags", NULL, &type, reinterpret_cast<BYTE*>(&flags), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(flags, 8u);
    EXPECT_EQ(SetString(viaClassesRoot, "x", "y"), ERROR_ACCESS_DENIED);  // opened for reading
    RegCloseKey(viaClassesRoot);

    EXPECT_EQ(RegDeleteValue(extension, "Content Type"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(extension, "Content Type"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(extension);
    EXPECT_EQ(RegCloseKey(extension), ERROR_INVALID_HANDLE);
}

TEST(Registry, DeletingKeysAndTrees)
{
    HKEY verb = CreateKey(HKEY_LOCAL_MACHINE, std::string(kClasses) + "Quorix.List\\Shell\\play\\DDEExec");
    HKEY missing = NULL;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Nothing", 0, KEY_ALL_ACCESS, &missing),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);

    // RegDeleteKey refuses a key that still has subkeys, and Quorix.List has Shell below it.
    // SHDeleteKey removes the key together with its whole subtree.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Quorix.List"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SHDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Quorix.List"), ERROR_SUCCESS);
    HKEY gone = NULL;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Quorix.List\\Shell", 0, KEY_READ, &gone),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SetString(verb, "", "[open(\"%1\")]"), ERROR_KEY_DELETED);  // a handle to a deleted key
    RegCloseKey(verb);
    EXPECT_EQ(SHDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Quorix.List"), ERROR_FILE_NOT_FOUND);

    // A sibling whose name starts the same survives a tree delete.
    HKEY a = CreateKey(HKEY_CURRENT_USER, "Quorix\\A");
    // "Quorix\A" is a plain string prefix of "Quorix\AB", so a tree delete must match whole path
    // components.
    HKEY ab = CreateKey(HKEY_CURRENT_USER, "Quorix\\AB");
    EXPECT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "Quorix\\A"), ERROR_SUCCESS);
    // Writing through the old handle proves that the key survived, because a deleted key would
    // answer ERROR_KEY_DELETED as above.
    EXPECT_EQ(SetString(ab, "kept", "yes"), ERROR_SUCCESS);
    RegCloseKey(a);
    RegCloseKey(ab);
}

// Runs in a child process. Exit status 1 means the key could not be opened, 2 that the value came
// back different, and 0 success.
TEST(DISABLED_RegistryChild, ReadsWhatTheParentWrote)
{
    // Has to come before the first registry call, so that the child reads the parent's store and
    // not an empty one.
    setenv("QUORIX_HOME", std::getenv("PARENT_HOME"), 1);  // the test main gave this test a fresh one
    HKEY key = NULL;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Quorix\\Odd]Key", 0, KEY_READ, &key) != ERROR_SUCCESS)
        _exit(1);
    if (QueryString(key, "name with \"quotes\"\nand a newline") != "100% \"text\"")
        _exit(2);
    _exit(0);
}

TEST(Registry, PersistsAcrossProcesses)
{
    // The bracket, quotes, newline and percent sign also have a role in the text format of the
    // store, so these names and data come back intact only if saving and loading escape them
    // alike.
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Quorix\\Odd]Key");
    ASSERT_EQ(SetString(key, "name with \"quotes\"\nand a newline", "100% \"text\""), ERROR_SUCCESS);
    RegCloseKey(key);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(RegistryStore::FileName()).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".quorix-"), std::string::npos) << entry.path();  // no temporary left
    // The home travels under another variable name because the child's own QUORIX_HOME is replaced
    // at startup.
    const std::string home = "PARENT_HOME=" + quorix::test::Home().string();
    EXPECT_EQ(quorix::test::RunChild("DISABLED_RegistryChild.ReadsWhatTheParentWrote", {home}), 0);
}

// Writes 40 values whose names start with WRITER, such as a0 to a39, so that two writers never
// touch the same value.
TEST(DISABLED_RegistryChild, WritesManyValues)
{
    setenv("QUORIX_HOME", std::getenv("PARENT_HOME"), 1);
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Quorix\\Shared");
    for (int i = 0; i < 40; ++i)
        if (SetString(key, (std::string(std::getenv("WRITER")) + std::to_string(i)).c_str(), "x") != ERROR_SUCCESS)
            _exit(1);
    _exit(0);
}

TEST(Registry, ProcessesChangingItTogetherLoseNothing)
{
    const std::string home = "PARENT_HOME=" + quorix::test::Home().string();
    const pid_t first = quorix::test::StartChild("DISABLED_RegistryChild.WritesManyValues", {home, "WRITER=a"});
    // Both children are started before either is waited for, so their writes can overlap. If one
    // saved a stale copy of the store, it would drop values of the other, and some of the 80 would
    // be missing below.
    const pid_t second = quorix::test::StartChild("DISABLED_RegistryChild.WritesManyValues", {home, "WRITER=b"});
    EXPECT_EQ(quorix::test::WaitChild(first), 0);
    EXPECT_EQ(quorix::test::WaitChild(second), 0);
    HKEY key = NULL;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Quorix\\Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const char* writer : {"a", "b"})
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(QueryString(key, (writer + std::to_string(i)).c_str()), "x") << writer << i;
    RegCloseKey(key);
}

TEST(Registry, DamagedStoreGivesAnErrorAndIsKeptAsItIs)
{
    // Each sample breaks one rule of the format: the header line, then bracketed keys, then values
    // as name=length:hex bytes. In the sample cut inside the data, length 1 needs two hex digits
    // but only one follows.
    const char* damaged[] = {
        "garbage",
        "QUORIX REGISTRY 2\n",
        "QUORIX REGISTRY 1\n@=1:41\n",                                    // a value before any key
        "QUORIX REGISTRY 1\n[HKEY_CURRENT_USER\\Quorix]\n@=1:4\n",        // cut inside the data
        "QUORIX REGISTRY 1\n[HKEY_CURRENT_USER\\Quo",                       // cut inside a key
        "QUORIX REGISTRY 1\n[HKEY_CURRENT_USER\\Quorix]\n\"a\"=99999999999:00\n",
        "QUORIX REGISTRY 1\n[HKEY_CURRENT_USER\\Quorix]\n\"a%4\"=1:00\n",
        "QUORIX REGISTRY 1\n[HKEY_CURRENT_USER\\Quorix]\n\"a\"=:00\n",
    };
    const std::string file = RegistryStore::FileName();
    for (const char* content : damaged) {
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the registry reads it.
        std::ofstream(file, std::ios::binary) << content;
        HKEY key = NULL;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Quorix", 0, KEY_READ, &key), ERROR_BADDB) << content;
        // Creating a key would normally save the store. It has to fail as well, or the damaged
        // file would be replaced by a nearly empty one.
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Quorix\\New", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
                  ERROR_BADDB)
            << content;
        EXPECT_EQ(quorix::test::ReadBytes(file), content);
    }
    // Sparse: it costs no disk, and reading it whole would take for ever.
    std::filesystem::resize_file(file, uintmax_t(1) << 41);
    HKEY key = NULL;
    // A file too large to load gives a different error from one that was read and found malformed.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Quorix", 0, KEY_READ, &key), ERROR_CANTREAD);
    EXPECT_EQ(std::filesystem::file_size(file), uintmax_t(1) << 41);

    // A save writes a fresh temporary file of a name of its own: a link at "<file>.tmp" is nothing of its.
    std::remove(file.c_str());
    // If the save wrote through the link, this file's text would change.
    const std::string victim = quorix::test::Home().string() + "/victim";
    std::ofstream(victim) << "keep me";
    std::filesystem::create_symlink(victim, file + ".tmp");
    HKEY fresh = CreateKey(HKEY_CURRENT_USER, "Quorix\\New");
    EXPECT_NE(fresh, nullptr);
    RegCloseKey(fresh);
    EXPECT_EQ(quorix::test::ReadBytes(victim), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_TRUE(std::filesystem::is_symlink(file + ".tmp"));
}
