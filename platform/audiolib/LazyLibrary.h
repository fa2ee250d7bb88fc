#pragma once
// Libraries that a path needs only sometimes are opened when it first does
// instead of at start: a library mapped in costs every run resident memory
// (its relocations, the code its set-up touches) whether it is used or not.
// A library's functions are listed once as X(function); the table holds a
// pointer named like each.

#include <dlfcn.h>

#define QUORIX_LAZY_POINTER(function) decltype(&::function) function = nullptr;
// Used as `true LIST(QUORIX_LAZY_RESOLVE)` with `library` the handle and
// `table` the table being filled.
#define QUORIX_LAZY_RESOLVE(function) &&audiolib::ResolveLazy(library, #function, table.function)

namespace audiolib {

template <typename Function>
bool ResolveLazy(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Opens `file` and fills a table through `resolve(library, table)`; null when
// the file or one function is missing. A library opened this way stays for
// the rest of the run, and so does its table: a thread of its users (a
// connection, the mixer) may still call into it while the program exits.
template <typename Table, typename Resolve>
const Table* OpenKeptLibrary(const char* file, Resolve resolve)
{
    void* const library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto* table = new Table{};
    if (resolve(library, *table))
        return table;
    delete table;
    dlclose(library);
    return nullptr;
}

}  // namespace audiolib
