/*
 * Builds an Aho-Corasick automaton for up to 64 ASCII needles and reports, as a bit mask, which of
 * them occur in a text. The constructor builds a trie over 129 symbols and folds failure links
 * into a full transition table breadth first. It then compresses the alphabet to the ASCII
 * characters that some needle uses, plus one shared symbol. advance maps each UTF-16 unit to a
 * symbol, either exactly or lowered, and steps the automaton. find drives advance over the text,
 * in four interleaved lanes for long texts, and stops once every needle is found.
 */
#include "features/clipboard/services/type_detector_needles.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <queue>

namespace {
constexpr int asciiSymbols = 129; // ASCII, then "any other character", while building
}

NeedleSet::NeedleSet(std::initializer_list<const char *> needles)
{
    // Each needle owns one bit of a 64-bit mask, hence the limit.
    Q_ASSERT(needles.size() <= 64);
    constexpr int symbols = asciiSymbols;
    // the trie
    std::vector<std::vector<int>> children(1, std::vector<int>(symbols, -1));
    // m_output[state] is the mask of needles ending at that state; state 0 is the root.
    m_output.assign(1, 0);
    int index = 0;
    for (const char *needle : needles) {
        int state = 0;
        // m_longest sets the lane overlap in find.
        m_longest = std::max<qsizetype>(m_longest, qsizetype(std::strlen(needle)));
        for (const char *p = needle; *p; ++p) {
            const int symbol = static_cast<unsigned char>(*p);
            Q_ASSERT(symbol < 128);
            // Needles sharing a prefix share trie states; a new state gets the next index and an
            // empty output.
            if (children[size_t(state)][size_t(symbol)] < 0) {
                children[size_t(state)][size_t(symbol)] = int(children.size());
                children.emplace_back(symbols, -1);
                m_output.push_back(0);
            }
            state = children[size_t(state)][size_t(symbol)];
        }
        // Duplicate needles end at the same state and each sets its own bit.
        m_output[size_t(state)] |= std::uint64_t(1) << index;
        m_all |= std::uint64_t(1) << index;
        ++index;
    }
    // failure links folded into a full transition table, breadth first
    std::vector<int> next(children.size() * symbols, 0);
    std::vector<int> fail(children.size(), 0);
    std::queue<int> queue;
    // Missing root edges loop back to the root; fail starts at zero, so every child of the root
    // fails to it.
    for (int s = 0; s < symbols; ++s) {
        const int child = children[0][size_t(s)];
        next[size_t(s)] = child < 0 ? 0 : child;
        if (child > 0)
            queue.push(child);
    }
    while (!queue.empty()) {
        const int state = queue.front();
        queue.pop();
        // States leave the queue in depth order, so the failure state's output is already complete
        // when merged: with "he" and "she", the state for "she" gains the bit of "he".
        m_output[size_t(state)] |= m_output[size_t(fail[size_t(state)])];
        for (int s = 0; s < symbols; ++s) {
            const int child = children[size_t(state)][size_t(s)];
            // The failure state is shallower, so its row is final; a missing edge copies it, and
            // an existing edge's child fails to it.
            const int viaFail = next[size_t(fail[size_t(state)]) * symbols + size_t(s)];
            if (child < 0) {
                next[size_t(state) * symbols + size_t(s)] = viaFail;
            } else {
                next[size_t(state) * symbols + size_t(s)] = child;
                fail[size_t(child)] = viaFail;
                queue.push(child);
            }
        }
    }
    // the small alphabet: ASCII characters no needle holds behave like any other character
    Q_ASSERT(children.size() <= 0x10000);
    // States are stored as uint16_t below, hence the 0x10000 bound. representative[s] is the
    // 129-symbol code whose column compressed symbol s copies.
    std::vector<int> representative;
    std::array<int, 128> symbolOf{};
    for (int c = 0; c < 128; ++c) {
        // A character no trie edge uses has the same transitions as the catch-all, so both can
        // share one symbol.
        const bool used = std::any_of(children.cbegin(), children.cend(),
                                      [c](const std::vector<int> &edges) { return edges[size_t(c)] >= 0; });
        symbolOf[size_t(c)] = used ? int(representative.size()) : -1;
        if (used)
            representative.push_back(c);
    }
    const int other = int(representative.size());
    // The catch-all goes last, so advance finds it at m_symbols - 1.
    representative.push_back(symbols - 1);
    m_symbols = int(representative.size());
    for (int c = 0; c < 128; ++c) {
        // Lowered mode maps A-Z to the symbol of a-z, so "K" in the text finds the needle "k",
        // while a needle containing 'K' can match only in Exact mode.
        const int lower = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
        m_exactSymbol[size_t(c)] = std::uint8_t(symbolOf[size_t(c)] < 0 ? other : symbolOf[size_t(c)]);
        m_loweredSymbol[size_t(c)] = std::uint8_t(symbolOf[size_t(lower)] < 0 ? other : symbolOf[size_t(lower)]);
    }
    // Each row keeps its state's index, and each column copies the representative's column from
    // the full table.
    m_next.resize(children.size() * size_t(m_symbols));
    for (size_t state = 0; state < children.size(); ++state) {
        for (int s = 0; s < m_symbols; ++s)
            m_next[state * size_t(m_symbols) + size_t(s)] =
                std::uint16_t(next[state * symbols + size_t(representative[size_t(s)])]);
    }
}

// Non-ASCII units read as the catch-all and break every partial match. In Lowered mode, U+212A
// reads as k, and U+0130 reads as i followed by the catch-all, as its lowering i plus U+0307
// would.
inline int NeedleSet::advance(int state, char16_t c, Case mode, std::uint64_t &found) const
{
    const bool lowered = mode == Case::Lowered;
    const std::array<std::uint8_t, 128> &symbolOf = lowered ? m_loweredSymbol : m_exactSymbol;
    int symbol = m_symbols - 1; // any other character
    if (c < 128) {
        symbol = symbolOf[c];
    } else if (lowered && c == 0x212A) {
        symbol = symbolOf['k'];
    } else if (lowered && c == 0x0130) {
        // This extra step reports needles that end in the i before the dot breaks the match.
        state = step(state, symbolOf['i']);
        found |= m_output[size_t(state)];
        // then the combining dot, any other character
    }
    state = step(state, symbol);
    found |= m_output[size_t(state)];
    return state;
}

// Each step of the automaton waits for the one before, so a long text is read as several stretches
// at once. The stretches overlap by one character less than the longest needle: every occurrence lies
// wholly inside one of them, and an automaton started anywhere finds every occurrence that begins at
// or after its start.
std::uint64_t NeedleSet::find(QStringView text, Case mode) const
{
    constexpr int lanes = 4;
    const qsizetype size = text.size();
    const qsizetype overlap = std::max<qsizetype>(m_longest - 1, 0);
    // The stretches cover the text: lanes * laneLength - 3 * overlap >= size. For size 10000 and
    // longest 5, overlap is 4, laneLength 2503 and stride 2499, so the lanes start at 0, 2499,
    // 4998 and 7497, and the last ends exactly at 10000.
    const qsizetype laneLength = (size + (lanes - 1) * overlap + lanes - 1) / lanes;
    std::uint64_t found = 0;
    // Short texts, or needles so long that the lanes would overlap entirely, use a single
    // automaton.
    if (size < 4096 || laneLength <= overlap) {
        int state = 0;
        for (const QChar c : text) {
            state = advance(state, c.unicode(), mode, found);
            if (found == m_all)
                break;
        }
        return found;
    }
    const qsizetype stride = laneLength - overlap;
    const QChar *chars = text.data();
    std::array<int, lanes> state{};
    for (qsizetype i = 0; i < laneLength; ++i) {
        for (int lane = 0; lane < lanes; ++lane) {
            // A lane past the end stops advancing; found is shared because only the union matters.
            const qsizetype at = lane * stride + i;
            if (at < size)
                state[size_t(lane)] = advance(state[size_t(lane)], chars[at].unicode(), mode, found);
        }
        if (found == m_all)
            break;
    }
    return found;
}
