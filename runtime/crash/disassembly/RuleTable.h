#pragma once
// The disassembler's rule table: groups of rules, each a pattern of
// (value, control) byte pairs and a result template.
//
// Expanded layout: (groups + 1) little-endian 32-bit offsets from the table's
// start (entry 0 the root group, which is the last group; entries 1..n the
// groups 1..n), then the groups. A group is a list of rules ended by two zero
// bytes; a rule is a pattern length P, P pattern bytes, a result length R and
// R template bytes.

#include <cstddef>
#include <cstdint>

namespace RuleTable {

// Expands the compressed rules into out, which has room for outSpace bytes;
// expandedSize is the size the file announces. False for rules that are
// malformed, that do not expand to exactly expandedSize bytes or that do not
// fit. On success *groupCount holds the number of groups.
bool Expand(const uint8_t* compressed, size_t size, uint32_t expandedSize, uint8_t* out,
            size_t outSpace, uint32_t* groupCount);

}  // namespace RuleTable
