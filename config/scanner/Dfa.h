#pragma once
// Subset construction, reduction and emission of a scanner's state array.

#include "config/scanner/Nfa.h"

#include <cstdint>
#include <vector>

class ConfigScanner;

// Fills the scanner's states from the combined automaton; token ids are in
// rule order. Throws RegexError when the automaton grows past its bounds.
void Dfa_Build(ConfigScanner& scanner, const Nfa& nfa, const std::vector<int32_t>& tokenIds);
