#pragma once
// Readable function names for the symbol file.

#include <string>

namespace SymbolNames {

// The demangled name without its parameter list and qualifiers; names
// that are not mangled stay as they are.
std::string Readable(const std::string& mangled);

}  // namespace SymbolNames
