#pragma once

#include <QStringView>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Finds which of up to 64 ASCII needles occur in a text, in one pass however many needles there are
// (an Aho-Corasick automaton over ASCII, every other character breaking all partial matches). The
// detector asks for some fifty "contains" at once on texts of up to 10 MiB.
class NeedleSet
{
public:
    enum class Case {
        Exact,
        // As on the text lower-cased by String.prototype.toLowerCase(): A-Z and U+212A KELVIN SIGN
        // become a-z and k; U+0130 becomes "i" plus a combining dot. No other character lowers to
        // ASCII, so for ASCII needles this is the same as searching the lower-cased text.
        Lowered,
    };

    NeedleSet(std::initializer_list<const char *> needles);

    // Bit i is set when needle i (in the order given) occurs.
    std::uint64_t find(QStringView text, Case mode = Case::Exact) const;

    static bool has(std::uint64_t found, int index) { return (found >> index) & 1u; }

private:
    // The automaton reads symbols of a small alphabet: one per ASCII character used by a needle, then
    // one for every other character. A small table stays in the first-level cache.
    int step(int state, int symbol) const { return m_next[size_t(state) * size_t(m_symbols) + size_t(symbol)]; }
    // The state after reading c in `state`; adds the needles that end there to `found`.
    int advance(int state, char16_t c, Case mode, std::uint64_t &found) const;

    std::array<std::uint8_t, 128> m_exactSymbol{};
    std::array<std::uint8_t, 128> m_loweredSymbol{};
    int m_symbols = 0;
    std::vector<std::uint16_t> m_next;
    std::vector<std::uint64_t> m_output;
    std::uint64_t m_all = 0;
    qsizetype m_longest = 0;
};
