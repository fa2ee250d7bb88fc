/*
 * Exercises module loading, symbol lookup, file names and release through the Win32 calls on a
 * Linux host. One test uses a real shared object, one uses paths that cannot be loaded, and one
 * uses a system DLL name whose procedures are registered at run time. Error codes are read
 * straight after the failing call, before another call can replace them.
 */
#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/Module.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

intptr_t FortyTwo()
{
    return 42;
}

}  // namespace

TEST(Module, SharedObjectLoadsFindsExportsAndNamesItsFile)
{
    HMODULE math = LoadLibrary("libm.so.6");
    ASSERT_NE(math, nullptr);
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(math, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(math, "XVF_GetInterfaceVersion"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    char path[MAX_PATH];
    const DWORD length = GetModuleFileName(math, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_NE(std::string(path, length).find("libm"), std::string::npos);
    EXPECT_EQ(GetModuleHandle("libm.so.6"), math);

    EXPECT_TRUE(FreeLibrary(math));
    EXPECT_FALSE(FreeLibrary(math));  // the last reference is gone
}

TEST(Module, MissingAndBrokenLibrariesFail)
{
    EXPECT_EQ(LoadLibrary("/nonexistent/xvf_none.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    const std::string broken = (quorix::test::Home() / "xvf_broken.so").string();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // LoadLibrary opens the file.
    std::ofstream(broken) << "not an ELF file";
    EXPECT_EQ(LoadLibrary(broken.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

TEST(Module, SystemLibrariesAreTheLayerItself)
{
    HMODULE user32 = LoadLibrary("USER32.DLL");
    ASSERT_NE(user32, nullptr);
    EXPECT_EQ(LoadLibrary("user32"), user32);
    EXPECT_EQ(GetProcAddress(user32, "NotRegistered"), nullptr);

    // Registration comes after the module was loaded, and under another spelling than
    // "USER32.DLL"; the handle already held must still find the procedure.
    RegisterBuiltinProc("user32.dll", "QuorixTestProc", reinterpret_cast<FARPROC>(FortyTwo));
    FARPROC proc = GetProcAddress(user32, "QuorixTestProc");
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t (*)()>(proc)(), 42);
    EXPECT_TRUE(FreeLibrary(user32));

    char path[MAX_PATH];
    GetModuleFileName(user32, path, MAX_PATH);
    // The handle still answers after FreeLibrary, and its file is "quorix" in the home folder.
    EXPECT_EQ(std::string(path), quorix::test::Home().string() + "/quorix");
    EXPECT_EQ(GetModuleHandle(NULL), GetModuleHandle(NULL));
    EXPECT_NE(GetModuleHandle(NULL), nullptr);
}
