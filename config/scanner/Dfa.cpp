/*
 * Builds the smallest deterministic automaton for a combined NFA and stores it as the scanner's
 * transition tables. SubsetConstruction turns sets of NFA states into numbered records, Dfa_Reduce
 * groups records that behave alike into classes, and Dfa_Build emits one DfaState per class. State
 * 0 is the start at each stage, which the scanner depends on. Limits on the number of states and
 * on the total set size end an oversized construction with a RegexError.
 */
#include "config/scanner/Dfa.h"

#include "config/scanner/ConfigScanner.h"
#include "config/scanner/RegexParser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <unordered_map>

namespace {

// Bound on the total size of the state sets the subset construction visits,
// so that a pathological rule set fails instead of hanging.
constexpr size_t kMaxSetWork = size_t(1) << 21;

// A set of byte values in four 64-bit words: byte b is bit b & 63 of word b >> 6, so 'A' (65) is
// bit 1 of word 1.
struct ByteSet {
    std::array<uint64_t, 4> w{};

    void Set(unsigned b) { w[b >> 6] |= uint64_t(1) << (b & 63); }
    bool Test(unsigned b) const { return (w[b >> 6] >> (b & 63)) & 1; }
    bool Any() const { return w[0] | w[1] | w[2] | w[3]; }
    int First() const
    {
        for (int i = 0; i < 4; ++i)
            if (w[i])
                return i * 64 + __builtin_ctzll(w[i]);
        return -1;
    }
    ByteSet And(const ByteSet& o, bool invert) const
    {
        ByteSet r;
        for (int i = 0; i < 4; ++i)
            r.w[i] = w[i] & (invert ? ~o.w[i] : o.w[i]);
        return r;
    }
    template <typename F>
    void ForEach(F f) const
    {
        // bits & (bits - 1) clears the lowest set bit, so members are visited in ascending order
        // and empty words cost nothing.
        for (int i = 0; i < 4; ++i)
            for (uint64_t bits = w[i]; bits; bits &= bits - 1)
                f(unsigned(i * 64 + __builtin_ctzll(bits)));
    }
};

// Depends on the order of the elements, so state sets must be sorted before they serve as keys. A
// collision does no harm, because the map still compares the whole vectors.
struct VectorHash {
    size_t operator()(const std::vector<int32_t>& v) const
    {
        size_t h = 1469598103934665603ull;
        for (int32_t x : v)
            h = (h ^ uint32_t(x)) * 1099511628211ull;
        return h;
    }
};

// One state before minimisation. A next entry of -1 means no transition, and token -2 is the value
// ScanDFA_Match returns when nothing matches.
struct Record {
    bool accepting = false;
    int32_t token = -2;
    std::array<int32_t, 256> next;
    Record() { next.fill(-1); }
};

[[noreturn]] void TooLarge()
{
    throw RegexError("ERROR: Automaton too large.");
}

class SubsetConstruction {
public:
    // Gives equal labels one shared mask, so Expand compares small ids instead of whole sets. A
    // state with neither label nor empty successors ends a rule; these are met in ascending order
    // and take tokenIds in turn, so the NFA must hold its rules in the order of the ids.
    SubsetConstruction(const Nfa& nfa, const std::vector<int32_t>& tokenIds)
        : m_nfa(nfa), m_MaskId(nfa.size(), -1), m_FinalToken(nfa.size(), INT_MIN), m_Stamp(nfa.size(), 0)
    {
        std::map<std::array<uint64_t, 4>, int32_t> unique;
        size_t finals = 0;
        for (size_t i = 0; i < nfa.size(); ++i) {
            const NfaState& state = nfa[i];
            if (state.m_nLabelKind == NfaLabel_None) {
                if (state.m_EmptySuccessors.empty() && finals < tokenIds.size())
                    m_FinalToken[i] = tokenIds[finals++];
                continue;
            }
            const ByteSet mask = LabelMask(state);
            auto [it, added] = unique.emplace(mask.w, int32_t(m_Masks.size()));
            if (added)
                m_Masks.push_back(mask);
            m_MaskId[i] = it->second;
        }
    }

    // m_Sets is also the work list: Expand appends newly found sets while the loop runs, which is
    // why it goes by index and reads the size anew. The records are moved out at the end, so one
    // object serves one run.
    std::vector<Record> Run()
    {
        Number(Closure({0}));
        size_t work = 0;
        for (size_t i = 0; i < m_Sets.size(); ++i) {
            // Counts set members rather than sets, since few but very large sets can cost as much
            // as many small ones.
            work += m_Sets[i].size();
            if (work > kMaxSetWork)
                TooLarge();
            Expand(i);
        }
        // The empty match is never returned, so a scan always consumes at least
        // one byte and the tokenizer loop cannot stall on a rule such as "a*".
        m_Records[0].accepting = false;
        // The token is reset along with the flag, because Dfa_Reduce first groups states by both,
        // and a leftover token would keep this state apart from other non-accepting ones.
        m_Records[0].token = -2;
        return std::move(m_Records);
    }

private:
    static ByteSet LabelMask(const NfaState& state)
    {
        ByteSet mask;
        // Byte 0 is left out because it ends the text. Bytes outside the NFA alphabet can match
        // only through a set label.
        for (unsigned b = 1; b < 256; ++b)
            if (NfaAlphabet_Contains(b) || state.m_nLabelKind == NfaLabel_Set)
                if (NfaLabel_Matches(state, static_cast<unsigned char>(b)))
                    mask.Set(b);
        return mask;
    }

    // Collects the states reachable over empty moves. Successors are offsets relative to their
    // state, and targets outside the NFA are dropped. The result is sorted so that equal sets
    // compare equal in m_Numbers and so that Number meets earlier rules first.
    std::vector<int32_t> Closure(std::vector<int32_t> stack)
    {
        // A new epoch makes all old stamps stale at once, without clearing m_Stamp for each
        // closure.
        ++m_nEpoch;
        std::vector<int32_t> set;
        while (!stack.empty()) {
            const int32_t s = stack.back();
            stack.pop_back();
            if (s < 0 || size_t(s) >= m_nfa.size() || m_Stamp[s] == m_nEpoch)
                continue;
            m_Stamp[s] = m_nEpoch;
            set.push_back(s);
            for (int32_t offset : m_nfa[s].m_EmptySuccessors)
                stack.push_back(s + offset);
        }
        std::sort(set.begin(), set.end());
        return set;
    }

    // Returns the number of a known set, or registers a new one together with its record, so
    // m_Sets and m_Records keep the same indices.
    int32_t Number(std::vector<int32_t>&& set)
    {
        auto it = m_Numbers.find(set);
        if (it != m_Numbers.end())
            return it->second;
        // Checked only for a new set, so an automaton of exactly kMaxStates states still passes.
        if (m_Sets.size() >= ConfigScanner::kMaxStates)
            TooLarge();
        const int32_t number = int32_t(m_Sets.size());
        Record record;
        for (int32_t s : set)  // ascending: the earliest rule decides
            if (m_FinalToken[s] != INT_MIN) {
                record.accepting = true;
                record.token = m_FinalToken[s];
                break;
            }
        m_Records.push_back(record);
        // The map takes its own copy of the set, so this has to come before the move into m_Sets.
        m_Numbers.emplace(set, number);
        m_Sets.push_back(std::move(set));
        return number;
    }

    // Fills the transitions of one state. Bytes that its labels do not distinguish are handled
    // together, so a closure is computed once per byte class instead of once per byte.
    void Expand(size_t index)
    {
        std::vector<int32_t> labelled, maskIds;
        ByteSet all;
        for (int32_t s : m_Sets[index]) {
            const int32_t id = m_MaskId[s];
            if (id < 0)
                continue;
            // Copied out because Number appends to m_Sets below, which can move the set that this
            // loop reads.
            labelled.push_back(s);
            if (std::find(maskIds.begin(), maskIds.end(), id) == maskIds.end()) {
                maskIds.push_back(id);
                for (int i = 0; i < 4; ++i)
                    all.w[i] |= m_Masks[id].w[i];
            }
        }
        if (!all.Any())
            return;
        // Split the bytes into classes that every label treats alike.
        std::vector<ByteSet> classes{all};
        for (int32_t id : maskIds) {
            // The count is fixed first, since the parts appended in this round lie outside the
            // current mask. For the labels a-c and b-d, the class a-d splits into abc and d, then
            // into bc, d and a.
            const size_t count = classes.size();
            for (size_t c = 0; c < count; ++c) {
                const ByteSet inside = classes[c].And(m_Masks[id], false);
                const ByteSet outside = classes[c].And(m_Masks[id], true);
                if (inside.Any() && outside.Any()) {
                    classes[c] = inside;
                    classes.push_back(outside);
                }
            }
        }
        for (const ByteSet& byteClass : classes) {
            // One byte can stand for its class, because each label here contains either the whole
            // class or none of it.
            const unsigned byte = unsigned(byteClass.First());
            std::vector<int32_t> moves;
            for (int32_t s : labelled)
                if (m_Masks[m_MaskId[s]].Test(byte))
                    moves.push_back(s + m_nfa[s].m_nLabelTarget);
            const int32_t target = Number(Closure(std::move(moves)));
            // m_Records is indexed again here because Number may have reallocated it; a reference
            // taken earlier could dangle.
            byteClass.ForEach([&](unsigned b) { m_Records[index].next[b] = target; });
        }
    }

    // Held by reference, so the NFA must outlive the construction.
    const Nfa& m_nfa;
    // Index into m_Masks by NFA state, or -1 for a state without a label.
    std::vector<int32_t> m_MaskId;
    std::vector<ByteSet> m_Masks;
    // Token id by NFA state; INT_MIN marks a state that ends no rule.
    std::vector<int32_t> m_FinalToken;
    std::vector<uint32_t> m_Stamp;
    uint32_t m_nEpoch = 0;
    std::vector<std::vector<int32_t>> m_Sets;
    std::unordered_map<std::vector<int32_t>, int32_t, VectorHash> m_Numbers;
    std::vector<Record> m_Records;
};

// Full minimisation (Hopcroft): states stay apart by accepting flag and token
// and split until every class agrees on its transitions; a missing transition
// leads to an explicit dead state. Class numbers follow the lowest state
// number, so the start state stays 0.
struct Reduction {
    std::vector<int32_t> cls;  // class of every state
    int32_t deadClass = -1;    // the class of states that accept nothing ever, if any
    size_t count = 0;
};

// Refines a partition of the states: as long as a block and symbol wait in the work list, the
// predecessors of that block split the blocks they only partly fill. What remains together at the
// end cannot be told apart by any input.
Reduction Dfa_Reduce(const std::vector<Record>& records)
{
    const int32_t n = int32_t(records.size());
    // The dead state is numbered after the real ones. It makes the transition function total,
    // which the predecessor table and the skipped largest block rely on.
    const int32_t dead = n, total = n + 1;

    // Bytes that every state treats alike form one symbol.
    std::vector<int32_t> representative;
    {
        std::unordered_map<std::vector<int32_t>, int32_t, VectorHash> columns;
        std::vector<int32_t> column(static_cast<size_t>(n));
        for (int b = 0; b < 256; ++b) {
            // A column lists where each state goes on byte b. Bytes with equal columns share a
            // symbol, and the first of them represents it.
            for (int32_t s = 0; s < n; ++s)
                column[s] = records[s].next[b];
            if (columns.emplace(column, int32_t(columns.size())).second)
                representative.push_back(b);
        }
    }
    const int32_t k = int32_t(representative.size());
    auto target = [&](int32_t s, int32_t c) {
        const int32_t t = s == dead ? -1 : records[s].next[representative[c]];
        return t < 0 ? dead : t;
    };

    // Predecessors by symbol and target.
    std::vector<int32_t> first(size_t(k) * total + 1, 0), sources(size_t(k) * total);
    // Counts go one slot too far on purpose: the running sum then turns slot i into the start of
    // group i.
    for (int32_t c = 0; c < k; ++c)
        for (int32_t s = 0; s < total; ++s)
            ++first[size_t(c) * total + target(s, c) + 1];
    for (size_t i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    {
        // A separate write position per group, so that first keeps the starts.
        std::vector<int32_t> fill(first.begin(), first.end() - 1);
        for (int32_t c = 0; c < k; ++c)
            for (int32_t s = 0; s < total; ++s)
                sources[fill[size_t(c) * total + target(s, c)]++] = s;
    }

    // The partition: each block is a range of elems.
    std::vector<int32_t> elems(total), pos(total), blockOf(total), begin, end, marked;
    {
        std::map<std::pair<bool, int32_t>, std::vector<int32_t>> initial;
        std::vector<std::pair<bool, int32_t>> order;
        for (int32_t s = 0; s < total; ++s) {
            // The dead state gets the key of a plain non-accepting state, so real states that can
            // never accept may end up in its block.
            const auto key = s == dead ? std::make_pair(false, -2) : std::make_pair(records[s].accepting, records[s].token);
            auto [it, added] = initial.try_emplace(key);
            if (added)
                order.push_back(key);
            it->second.push_back(s);
        }
        int32_t at = 0;
        for (const auto& key : order) {
            begin.push_back(at);
            for (int32_t s : initial[key]) {
                blockOf[s] = int32_t(begin.size() - 1);
                pos[s] = at;
                elems[at++] = s;
            }
            end.push_back(at);
        }
        marked.assign(begin.size(), 0);
    }

    std::vector<std::pair<int32_t, int32_t>> work;
    // There can be no more blocks than states, so total * k flags cover all blocks still to come.
    std::vector<char> waiting(size_t(total) * k, 0);
    auto push = [&](int32_t block, int32_t c) {
        waiting[size_t(block) * k + c] = 1;
        work.emplace_back(block, c);
    };
    // The largest block need not be queued: on a given symbol each state leads into exactly one
    // block, so the splits by the other blocks imply those by this one.
    size_t largest = 0;
    for (size_t b = 1; b < begin.size(); ++b)
        if (end[b] - begin[b] > end[largest] - begin[largest])
            largest = b;
    for (size_t b = 0; b < begin.size(); ++b)
        if (b != largest)
            for (int32_t c = 0; c < k; ++c)
                push(int32_t(b), c);

    std::vector<int32_t> splitter, touched;
    while (!work.empty()) {
        const auto [a, c] = work.back();
        work.pop_back();
        waiting[size_t(a) * k + c] = 0;
        // Copied because the swaps below reorder elems, possibly inside this very block.
        splitter.assign(elems.begin() + begin[a], elems.begin() + end[a]);
        for (int32_t q : splitter) {
            for (int32_t i = first[size_t(c) * total + q]; i < first[size_t(c) * total + q + 1]; ++i) {
                // A state has one target per symbol and so turns up once per round, which keeps
                // marked an exact count.
                const int32_t p = sources[i], block = blockOf[p];
                // Move p to the front part of its block.
                const int32_t to = begin[block] + marked[block]++;
                const int32_t other = elems[to];
                std::swap(elems[pos[p]], elems[to]);
                pos[other] = pos[p];
                pos[p] = to;
                if (marked[block] == 1)
                    touched.push_back(block);
            }
        }
        for (int32_t block : touched) {
            const int32_t count = marked[block];
            marked[block] = 0;
            // All members lead into the splitter, so there is nothing to separate.
            if (count == end[block] - begin[block])
                continue;
            // The marked front becomes the new block and the rest keeps the old number: with range
            // 10 to 15 (end excluded) and two marked, the new block is 10 to 12 and the old one 12
            // to 15.
            const int32_t split = int32_t(begin.size());
            begin.push_back(begin[block]);
            end.push_back(begin[block] + count);
            marked.push_back(0);
            begin[block] += count;
            for (int32_t i = begin[split]; i < end[split]; ++i)
                blockOf[elems[i]] = split;
            const bool splitSmaller = end[split] - begin[split] <= end[block] - begin[block];
            for (int32_t x = 0; x < k; ++x) {
                // If the old block is still queued for x, its entry now covers only the rest, so
                // the new part must be queued as well. Otherwise one half is enough, and taking
                // the smaller one bounds the total work.
                if (waiting[size_t(block) * k + x])
                    push(split, x);
                else
                    push(splitSmaller ? split : block, x);
            }
        }
        touched.clear();
    }

    Reduction result;
    result.cls.assign(size_t(n), -1);
    std::vector<int32_t> number(begin.size(), -1);
    // Ascending order hands class 0 to the block of state 0, the start.
    for (int32_t s = 0; s < n; ++s) {
        int32_t& id = number[blockOf[s]];
        if (id < 0)
            id = int32_t(result.count++);
        result.cls[s] = id;
    }
    // Stays -1 when the dead state is alone in its block, since only real states receive numbers.
    result.deadClass = number[blockOf[dead]];
    return result;
}

}  // namespace

void Dfa_Build(ConfigScanner& scanner, const Nfa& nfa, const std::vector<int32_t>& tokenIds)
{
    const std::vector<Record> records = SubsetConstruction(nfa, tokenIds).Run();
    const Reduction reduction = Dfa_Reduce(records);
    const std::vector<int32_t>& cls = reduction.cls;

    std::vector<DfaState> states(reduction.count);
    std::vector<bool> emitted(reduction.count, false);
    for (size_t s = 0; s < records.size(); ++s) {
        // Members of a class agree on token and target classes, so the first one met can stand for
        // the rest.
        if (emitted[cls[s]])
            continue;
        emitted[cls[s]] = true;
        DfaState& state = states[cls[s]];
        state.m_bAccepting = records[s].accepting;
        state.m_nToken = records[s].token;
        for (int b = 0; b < 256; ++b) {
            const int32_t next = records[s].next[b];
            // Transitions into the dead class are dropped, so the scanner stops as soon as no
            // match can follow instead of reading on to the end of the text.
            const bool none = next < 0 || cls[next] == reduction.deadClass;
            // Stored as class + 1 because 0 means no transition; the limit on states keeps the sum
            // within 16 bits.
            state.m_Next[b] = none ? 0 : static_cast<uint16_t>(cls[next] + 1);
        }
    }
    scanner.m_States = std::move(states);
}
