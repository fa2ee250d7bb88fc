#pragma once
// Nondeterministic automata of the scanner generator: one per rule, joined
// behind a common start state in rule order.

#include <cstdint>
#include <string>
#include <vector>

class RegexParser;

enum NfaLabelKind : int32_t {
    NfaLabel_None = 0,
    NfaLabel_Set = 1,
    NfaLabel_NegatedSet = 2,
    NfaLabel_Any = 3,
};

// One state: at most one byte-consuming edge and any number of empty edges.
// Every edge is an offset from the state's own index, so an automaton can be
// copied anywhere in a larger one unchanged.
struct NfaState {
    int32_t m_nLabelKind = NfaLabel_None;
    std::string m_strLabel;  // label bytes, ascending for a negated set
    int32_t m_nLabelTarget = 0;
    std::vector<int32_t> m_EmptySuccessors;
};

using Nfa = std::vector<NfaState>;

// The alphabet that "." and negated sets range over: bytes 7 to 13 and 32 to 255.
bool NfaAlphabet_Contains(unsigned char byte);

// The automaton of one parsed pattern: entry at 0, one final state at the end.
Nfa Nfa_FromTokens(const RegexParser& parser);

// Joins per-rule automata behind state 0, in rule order.
Nfa Nfa_Combine(const std::vector<Nfa>& rules);

bool NfaLabel_Matches(const NfaState& state, unsigned char byte);
