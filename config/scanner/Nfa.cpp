/*
 * Builds one automaton per pattern and joins several behind a common start. Nfa_FromTokens feeds
 * the tokens to Builder, which keeps finished fragments and pending operators on two stacks and
 * merges fragments as precedence allows. A fragment has no exit state of its own: it is left by
 * stepping to the index just past its last state, so whatever is appended next becomes its
 * continuation. For the whole pattern, Builder::Finish appends the final state there.
 */
#include "config/scanner/Nfa.h"

#include "config/scanner/RegexParser.h"

#include <utility>

namespace {

NfaState Split(std::vector<int32_t> successors)
{
    NfaState state;
    state.m_EmptySuccessors = std::move(successors);
    return state;
}

NfaState Leaf(int32_t kind, const std::string& label)
{
    NfaState state;
    state.m_nLabelKind = kind;
    state.m_strLabel = label;
    state.m_nLabelTarget = 1;
    return state;
}

// X* : enter X or skip it; after X go back to its entry or leave.
void ApplyStar(Nfa& x)
{
    const int32_t n = static_cast<int32_t>(x.size());
    // Offsets are relative, so shifting X by one leaves its edges valid. For one leaf, n is 1:
    // state 0 goes to 1 or 3, the leaf to 2, and state 2 back to 1 or on to 3.
    x.insert(x.begin(), Split({1, n + 2}));
    x.push_back(Split({-n, 1}));
}

void ApplyOptional(Nfa& x)
{
    const int32_t n = static_cast<int32_t>(x.size());
    x.insert(x.begin(), Split({1, n + 2}));
    x.push_back(Split({1}));
}

void Concatenate(Nfa& x, Nfa&& y)
{
    // X is left through the index after its end, where this joint now stands and passes on to Y's
    // entry.
    x.push_back(Split({1}));
    x.insert(x.end(), std::make_move_iterator(y.begin()), std::make_move_iterator(y.end()));
}

void Alternate(Nfa& x, Nfa&& y)
{
    const int32_t n = static_cast<int32_t>(x.size()), m = static_cast<int32_t>(y.size());
    // With one leaf on each side, 0 goes to 1 or 3, X's exit at 2 jumps by m + 2 to 5, and Y's
    // exit at 4 steps to 5, just past the fragment.
    x.insert(x.begin(), Split({1, n + 2}));
    x.push_back(Split({m + 2}));
    x.insert(x.end(), std::make_move_iterator(y.begin()), std::make_move_iterator(y.end()));
    x.push_back(Split({1}));
}

enum Operator { Op_Open, Op_Alternation, Op_Concatenation };

// Operator-precedence parse with explicit stacks, so that deep nesting
// cannot exhaust the call stack.
class Builder {
public:
    void Operand(Nfa&& fragment)
    {
        if (m_bAfterOperand)
            Push(Op_Concatenation);
        m_Fragments.push_back(std::move(fragment));
        m_bAfterOperand = true;
    }
    void Open()
    {
        if (m_bAfterOperand)
            Push(Op_Concatenation);
        m_Operators.push_back(Op_Open);
        m_bAfterOperand = false;
    }
    void Close()
    {
        // Joins what the group holds into one fragment, so a postfix operator after the bracket
        // covers the whole group.
        while (!m_Operators.empty() && m_Operators.back() != Op_Open)
            Reduce();
        if (!m_Operators.empty())
            m_Operators.pop_back();
        m_bAfterOperand = true;
    }
    void Alternation()
    {
        Push(Op_Alternation);
        m_bAfterOperand = false;
    }
    void Postfix(void (*apply)(Nfa&))
    {
        if (!m_Fragments.empty())
            apply(m_Fragments.back());
    }
    Nfa Finish()
    {
        while (!m_Operators.empty())
            Reduce();
        // An empty pattern leaves no fragment, so its entry is also the final state and it matches
        // the empty string.
        Nfa result = m_Fragments.empty() ? Nfa() : std::move(m_Fragments.front());
        result.push_back(NfaState());  // the final state
        return result;
    }

private:
    static int Precedence(Operator op) { return op == Op_Concatenation ? 2 : 1; }

    // Equal precedence reduces too, so operators group to the left. In a|bc|d the second bar first
    // joins bc, then a|bc, and only then waits for d.
    void Push(Operator op)
    {
        while (!m_Operators.empty() && m_Operators.back() != Op_Open &&
               Precedence(m_Operators.back()) >= Precedence(op))
            Reduce();
        m_Operators.push_back(op);
    }
    void Reduce()
    {
        const Operator op = m_Operators.back();
        m_Operators.pop_back();
        if (op == Op_Open || m_Fragments.size() < 2)
            return;
        Nfa right = std::move(m_Fragments.back());
        m_Fragments.pop_back();
        if (op == Op_Concatenation)
            Concatenate(m_Fragments.back(), std::move(right));
        else
            Alternate(m_Fragments.back(), std::move(right));
    }

    std::vector<Nfa> m_Fragments;
    std::vector<Operator> m_Operators;
    bool m_bAfterOperand = false;
};

}  // namespace

bool NfaAlphabet_Contains(unsigned char byte)
{
    return (byte >= 7 && byte <= 13) || byte >= 32;
}

Nfa Nfa_FromTokens(const RegexParser& parser)
{
    Builder builder;
    for (size_t i = 0; i < parser.m_Kinds.size(); ++i) {
        const std::string& text = parser.m_Texts[i];
        switch (parser.m_Kinds[i]) {
        case RegexToken_Any: builder.Operand({Leaf(NfaLabel_Any, "")}); break;
        case RegexToken_Chars: builder.Operand({Leaf(NfaLabel_Set, text)}); break;
        case RegexToken_NegatedSet: builder.Operand({Leaf(NfaLabel_NegatedSet, text)}); break;
        case RegexToken_Star: builder.Postfix(ApplyStar); break;
        case RegexToken_Optional: builder.Postfix(ApplyOptional); break;
        case RegexToken_Alternation: builder.Alternation(); break;
        case RegexToken_OpenGroup: builder.Open(); break;
        case RegexToken_CloseGroup: builder.Close(); break;
        default: break;  // start and end
        }
    }
    return builder.Finish();
}

Nfa Nfa_Combine(const std::vector<Nfa>& rules)
{
    Nfa combined(1);
    int32_t offset = 1;
    for (const Nfa& rule : rules) {
        // State 0 is at index 0, so offset and index agree: rules of 3 and 5 states start at 1 and
        // 4.
        combined[0].m_EmptySuccessors.push_back(offset);
        combined.insert(combined.end(), rule.begin(), rule.end());
        offset += static_cast<int32_t>(rule.size());
    }
    return combined;
}

// Does not apply the alphabet: Any accepts byte 0 too, so a caller wanting that limit also asks
// NfaAlphabet_Contains.
bool NfaLabel_Matches(const NfaState& state, unsigned char byte)
{
    switch (state.m_nLabelKind) {
    case NfaLabel_Set: return state.m_strLabel.find(char(byte)) != std::string::npos;
    case NfaLabel_NegatedSet: return state.m_strLabel.find(char(byte)) == std::string::npos;
    case NfaLabel_Any: return true;
    default: return false;
    }
}
