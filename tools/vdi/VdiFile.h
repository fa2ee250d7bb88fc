#pragma once
// Building the two debug files: the rule table "ia32.vdi" and the symbol
// information "Quorix.vdi".

#include "tools/vdi/RuleSource.h"

#include <cstdint>
#include <string>
#include <vector>

struct SymbolFunction {
    uint32_t address;   // relative to the program's load base
    std::string name;   // demangled, without its parameter list
};

struct SymbolSegment {
    uint32_t start;
    uint32_t length;
};

namespace VdiFile {

std::vector<uint8_t> Header(const char* magic);

std::vector<uint8_t> BuildRuleFile(const std::vector<RuleGroup>& groups);

// Functions in any order; names of class members ("Class::Method") are
// stored against the class-name table. The last function reaches to the
// end of the segment that holds it.
std::vector<uint8_t> BuildSymbolFile(uint32_t buildNumber, std::vector<SymbolFunction> functions,
                                     const std::vector<SymbolSegment>& segments);

// Splits a demangled name into its class and member parts at the last "::"
// outside template brackets; the class is empty for a free function.
void SplitQualifiedName(const std::string& name, std::string& className, std::string& member);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data);

}  // namespace VdiFile
