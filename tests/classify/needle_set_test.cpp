#include "features/clipboard/services/type_detector_needles.h"

#include <gtest/gtest.h>

#include <QString>

// Long texts are searched as several overlapping stretches at once: a needle must be found wherever
// it lies, on the joins between stretches too.

namespace {

// Every placement of `needle` in a text of `size` dashes.
template <typename Check>
void forEveryPlacement(const QString &needle, qsizetype size, Check check)
{
    const QString filler(size, u'-');
    for (qsizetype at = 0; at + needle.size() <= size; ++at) {
        QString text = filler;
        text.replace(at, needle.size(), needle);
        check(text, at);
    }
}

TEST(NeedleSet, FindsANeedleAnywhereInALongText)
{
    const NeedleSet needles{"z", "module.exports", "use std::"};
    forEveryPlacement(QStringLiteral("module.exports"), 4099, [&](const QString &text, qsizetype at) {
        ASSERT_EQ(needles.find(text), 0b010u) << "at " << at;
    });
}

TEST(NeedleSet, FindsALoweredNeedleAnywhereInALongText)
{
    const NeedleSet needles{"auth_token", "pi"};
    // U+212A KELVIN SIGN lowers to k
    forEveryPlacement(QStringLiteral("AUTH_TO\u212AEN"), 4099, [&](const QString &text, qsizetype at) {
        ASSERT_EQ(needles.find(text, NeedleSet::Case::Lowered), 0b01u) << "at " << at;
        ASSERT_EQ(needles.find(text, NeedleSet::Case::Exact), 0u) << "at " << at;
    });
    // U+0130 lowers to "i" and a combining dot
    forEveryPlacement(QStringLiteral("P\u0130N"), 4099, [&](const QString &text, qsizetype at) {
        ASSERT_EQ(needles.find(text, NeedleSet::Case::Lowered), 0b10u) << "at " << at;
    });
}

TEST(NeedleSet, ShortTextsAndTextsWithoutNeedles)
{
    const NeedleSet needles{"def ", "class ", "SELECT "};
    EXPECT_EQ(needles.find(u"class A: def f(): SELECT 1"), 0b111u);
    EXPECT_EQ(needles.find(u"select * from t", NeedleSet::Case::Lowered), 0u); // lowering the text, not the needle
    EXPECT_EQ(needles.find(QString(100000, u'd')), 0u);
    EXPECT_EQ(needles.find(QString(100000, u'd') + QStringLiteral("ef ")), 0b001u);
}

} // namespace
