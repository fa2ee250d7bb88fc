#include "tools/vdi/SymbolNames.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace SymbolNames {

std::string Readable(const std::string& mangled)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled)
        return mangled;
    std::string name = demangled.get();
    // "f(int) [clone .cold]": the clone is kept as a suffix of the name.
    std::string clone;
    if (const size_t at = name.rfind(" [clone "); at != std::string::npos) {
        clone = name.substr(at + 8, name.size() - at - 9);
        name.erase(at);
    }
    // Drop the parameter list: the "(" that matches the last ")".
    const size_t close = name.rfind(')');
    if (close != std::string::npos) {
        int depth = 0;
        for (size_t i = close + 1; i-- > 0;) {
            if (name[i] == ')')
                ++depth;
            else if (name[i] == '(' && --depth == 0) {
                name.erase(i);
                break;
            }
        }
    }
    return name + clone;
}

}  // namespace SymbolNames
