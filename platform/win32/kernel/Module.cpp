/*
 * Hands out module handles of two kinds: addresses of static entries, for the program and a fixed
 * list of built-in names, and dlopen handles for shared libraries. A library handle is accepted
 * only while g_loaded counts it. Procedures of built-ins come from a map that RegisterBuiltinProc
 * must have filled beforehand, those of libraries from dlsym. One mutex guards both maps.
 */
#include "platform/win32/kernel/Module.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/ProgramFolder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace {

struct BuiltinModule {
    const char* name;
};

// Their addresses serve as module handles.
BuiltinModule g_builtins[] = {{"kernel32"}, {"user32"}, {"gdi32"}, {"msimg32"}, {"advapi32"}, {"shlwapi"}, {"psapi"}};
BuiltinModule g_program{"quorix"};

std::mutex g_lock;
std::map<void*, int> g_loaded;  // dlopen handles and their load counts
std::map<std::string, FARPROC> g_builtinProcs;  // "module!proc"

std::string Lower(std::string text)
{
    // The unsigned char parameter keeps bytes above 0x7F from reaching tolower as negative values,
    // which is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

BuiltinModule* FindBuiltin(const char* fileName)
{
    std::string name = Lower(fileName);
    // "KERNEL32.DLL" and "kernel32" find the same entry; a name with a folder in front matches
    // none.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.resize(name.size() - 4);
    for (BuiltinModule& builtin : g_builtins)
        if (name == builtin.name)
            return &builtin;
    return nullptr;
}

BuiltinModule* AsBuiltin(HMODULE module)
{
    auto* candidate = reinterpret_cast<BuiltinModule*>(module);
    // The handle is only compared with the entries' addresses, never dereferenced, so a dlopen
    // handle can be passed too.
    for (BuiltinModule& builtin : g_builtins)
        if (candidate == &builtin)
            return candidate;
    return nullptr;
}

HMODULE ToHandle(void* pointer)
{
    return reinterpret_cast<HMODULE>(pointer);
}

DWORD CopyTruncated(const std::string& path, LPSTR buffer, DWORD size)
{
    // The terminator needs room as well: a path of 10 characters fits a size of 11, while a size
    // of 10 gets 9 characters and returns 10. A size of 0 would make size - 1 wrap, so callers
    // must rule it out.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (BuiltinModule* builtin = FindBuiltin(fileName))
        return ToHandle(builtin);
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        struct stat info {};
        const bool isPath = std::strchr(fileName, '/') != nullptr;
        // A path that exists but does not load is reported as a bad format. A bare name goes
        // through the loader's search, so no file is checked for it.
        SetLastError(isPath && stat(fileName, &info) == 0 ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    std::lock_guard guard(g_lock);
    // dlopen returns the same handle for a library that is already open, so the count matches the
    // references taken here.
    ++g_loaded[handle];
    return ToHandle(handle);
}

BOOL FreeLibrary(HMODULE module)
{
    if (AsBuiltin(module))
        return TRUE;
    void* handle = reinterpret_cast<void*>(module);
    {
        std::lock_guard guard(g_lock);
        auto it = g_loaded.find(handle);
        if (it == g_loaded.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // After two loads the first call leaves a count of 1 and the handle stays valid; the
        // second removes it.
        if (--it->second == 0)
            g_loaded.erase(it);
    }
    // The lock is released by now, because unloading can run the library's destructors, which may
    // call these functions again.
    dlclose(handle);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    // Lookups by ordinal (a number in place of the name) have no meaning here.
    if (!procName || reinterpret_cast<uintptr_t>(procName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    FARPROC proc = NULL;
    if (BuiltinModule* builtin = AsBuiltin(module)) {
        std::lock_guard guard(g_lock);
        auto it = g_builtinProcs.find(std::string(builtin->name) + "!" + procName);
        proc = it == g_builtinProcs.end() ? NULL : it->second;
    } else {
        void* handle = reinterpret_cast<void*>(module);
        std::lock_guard guard(g_lock);
        if (!g_loaded.count(handle)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return NULL;
        }
        proc = reinterpret_cast<FARPROC>(dlsym(handle, procName));
    }
    if (!proc)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName)
        return ToHandle(&g_program);
    if (BuiltinModule* builtin = FindBuiltin(moduleName))
        return ToHandle(builtin);
    void* handle = dlopen(moduleName, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);  // NOLOAD still counts a reference
    std::lock_guard guard(g_lock);
    // A library that got into the process by other means counts as not found, since the other
    // functions would reject its handle.
    if (!handle || !g_loaded.count(handle)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    return ToHandle(handle);
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Built-ins have no file of their own, so they report the program's path.
    if (hModule == NULL || hModule == ToHandle(&g_program) || AsBuiltin(hModule))
        return CopyTruncated(GetProgramFolder() + "/quorix", lpFilename, nSize);
    void* handle = reinterpret_cast<void*>(hModule);
    std::lock_guard guard(g_lock);
    link_map* map = nullptr;
    // The count is tested first, so dlinfo never sees a handle that is not a currently counted
    // one.
    if (!g_loaded.count(handle) || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return CopyTruncated(map->l_name, lpFilename, nSize);
}

void RegisterBuiltinProc(LPCSTR moduleName, LPCSTR procName, FARPROC proc)
{
    BuiltinModule* builtin = FindBuiltin(moduleName);
    if (!builtin || !procName)
        return;
    std::lock_guard guard(g_lock);
    // The module part is normalised but the procedure name keeps its case: "KERNEL32.DLL" with
    // "Sleep" is stored as "kernel32!Sleep". Registering a pair again replaces its address.
    g_builtinProcs[std::string(builtin->name) + "!" + procName] = proc;
}
