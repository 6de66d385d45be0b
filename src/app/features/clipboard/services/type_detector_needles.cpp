#include "features/clipboard/services/type_detector_needles.h"

#include <QtGlobal>

#include <cstring>
#include <queue>

NeedleSet::NeedleSet(std::initializer_list<const char *> needles)
{
    Q_ASSERT(needles.size() <= 64);
    // the trie
    std::vector<std::vector<int>> children(1, std::vector<int>(symbols, -1));
    m_output.assign(1, 0);
    int index = 0;
    for (const char *needle : needles) {
        int state = 0;
        for (const char *p = needle; *p; ++p) {
            const int symbol = static_cast<unsigned char>(*p);
            Q_ASSERT(symbol < 128);
            if (children[size_t(state)][size_t(symbol)] < 0) {
                children[size_t(state)][size_t(symbol)] = int(children.size());
                children.emplace_back(symbols, -1);
                m_output.push_back(0);
            }
            state = children[size_t(state)][size_t(symbol)];
        }
        m_output[size_t(state)] |= std::uint64_t(1) << index;
        m_all |= std::uint64_t(1) << index;
        ++index;
    }
    // failure links folded into a full transition table, breadth first
    m_next.assign(children.size() * symbols, 0);
    std::vector<int> fail(children.size(), 0);
    std::queue<int> queue;
    for (int s = 0; s < symbols; ++s) {
        const int child = children[0][size_t(s)];
        m_next[size_t(s)] = child < 0 ? 0 : child;
        if (child > 0)
            queue.push(child);
    }
    while (!queue.empty()) {
        const int state = queue.front();
        queue.pop();
        m_output[size_t(state)] |= m_output[size_t(fail[size_t(state)])];
        for (int s = 0; s < symbols; ++s) {
            const int child = children[size_t(state)][size_t(s)];
            const int viaFail = m_next[size_t(fail[size_t(state)]) * symbols + size_t(s)];
            if (child < 0) {
                m_next[size_t(state) * symbols + size_t(s)] = viaFail;
            } else {
                m_next[size_t(state) * symbols + size_t(s)] = child;
                fail[size_t(child)] = viaFail;
                queue.push(child);
            }
        }
    }
}

std::uint64_t NeedleSet::find(QStringView text, Case mode) const
{
    constexpr int other = symbols - 1;
    std::uint64_t found = 0;
    int state = 0;
    const bool lowered = mode == Case::Lowered;
    for (const QChar c : text) {
        int symbol = c.unicode();
        if (symbol >= 128) {
            if (lowered && symbol == 0x212A) {
                symbol = 'k';
            } else if (lowered && symbol == 0x0130) {
                state = step(state, 'i');
                found |= m_output[size_t(state)];
                symbol = other; // the combining dot
            } else {
                symbol = other;
            }
        } else if (lowered && symbol >= 'A' && symbol <= 'Z') {
            symbol += 'a' - 'A';
        }
        state = step(state, symbol);
        if (const std::uint64_t out = m_output[size_t(state)]) {
            found |= out;
            if (found == m_all)
                break;
        }
    }
    return found;
}
