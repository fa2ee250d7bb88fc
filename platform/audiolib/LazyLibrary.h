#pragma once
// Libraries that a path needs only sometimes are opened when it first does
// instead of at start: a library mapped in costs every run resident memory
// (its relocations, the code its set-up touches) whether it is used or not.
// A library's functions are listed once as X(function); the table holds a
// pointer named like each.

#include <dlfcn.h>

#define QUORIX_LAZY_POINTER(function) decltype(&::function) function = nullptr;
// Used as `complete = complete LIST(QUORIX_LAZY_RESOLVE)` with `library` the
// handle and `table` the table being filled.
#define QUORIX_LAZY_RESOLVE(function) &&audiolib::ResolveLazy(library, #function, table->function)

namespace audiolib {

template <typename Function>
bool ResolveLazy(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace audiolib
