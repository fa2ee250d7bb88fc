#pragma once
// Writing the rule table: its expanded layout and its compressed form.

#include "tools/vdi/RuleSource.h"

#include <cstdint>
#include <vector>

namespace RuleCompressor {

// The expanded table exactly as the disassembler lays it out in memory.
std::vector<uint8_t> Expanded(const std::vector<RuleGroup>& groups);

// The compressed rules: the group count, then per group the rules as
// pattern and result parts, each sharing a head and a tail with one of the
// last four parts of its kind, and two zero bytes at the group's end.
std::vector<uint8_t> Compress(const std::vector<RuleGroup>& groups);

}  // namespace RuleCompressor
