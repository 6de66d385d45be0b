/*
 * Tests CodeHighlighting, the element that colours a TextEdit's document. The fixture builds a
 * TextEdit in QML with the element attached to its textDocument. show sets the line limit, the
 * language and then the code, and colourAt reads back the colour formats laid out on a block. The
 * text appears plain at once and is coloured when the engine's highlighter finishes; unknown
 * languages and parse errors stay plain. A line limit cuts both the shown text and what is parsed
 * and cached. shownText is also checked on its own.
 */
#include "core/highlight/code_highlighter.h"
#include "core/controls/code_highlighting.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A text item with the highlighting the code view gives it.
class CodeHighlightingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The static initialiser registers the type only once per process, however many tests run
        // SetUp.
        static const bool registered = [] {
            qmlRegisterTypesAndRevisions<CodeHighlighting>("Copyloom.Highlight", 1);
            return true;
        }();
        (void)registered;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Copyloom.Highlight\n"
                          "TextEdit { id: edit; property alias highlighting: h\n"
                          "  CodeHighlighting { id: h; document: edit.textDocument } }",
                          QUrl());
        // The member order destroys the item before the engine that created it.
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(item) << component.errorString().toStdString();
        // The alias on the TextEdit exposes the attached element to C++.
        highlighting = item->property("highlighting").value<CodeHighlighting *>();
        ASSERT_TRUE(highlighting);
    }

    QTextDocument *document() const { return highlighting->document()->textDocument(); }

    void show(const QString &language, const QString &code, int lineLimit = 0)
    {
        highlighting->setLineLimit(lineLimit);
        highlighting->setLanguage(language);
        highlighting->setCode(code);
    }

    // The colour drawn at `position`; invalid where the text keeps the item's own colour.
    QColor colourAt(int position) const
    {
        // The offset is relative to the block, and the first format range that covers it gives the
        // colour.
        const QTextBlock block = document()->findBlock(position);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            const int offset = position - block.position();
            if (offset >= range.start && offset < range.start + range.length)
                return range.format.foreground().color();
        }
        return {};
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickItem> item;
    CodeHighlighting *highlighting = nullptr;
};

TEST_F(CodeHighlightingTest, ShowsTheCodePlainAtOnceThenInItsColours)
{
    const QString code = "def f():\n    return 1  # one";
    show("Python", code);
    EXPECT_EQ(document()->toPlainText(), code);
    EXPECT_FALSE(highlighting->highlighted());
    EXPECT_FALSE(colourAt(0).isValid());

    QTRY_VERIFY_WITH_TIMEOUT(highlighting->highlighted(), 60000);
    EXPECT_EQ(colourAt(0).rgba(), 0xFFCF222Eu);                      // def: keyword
    EXPECT_EQ(colourAt(code.indexOf("# one")).rgba(), 0xFF6E7781u);  // comment
    EXPECT_FALSE(colourAt(code.indexOf(':')).isValid());             // no class: the item's colour
    EXPECT_EQ(highlighting->defaultColour().rgba(), 0xFF1F2328u);

    // Switching to dark recolours the same code with the dark colours and default colour.
    highlighting->setDark(true);
    QTRY_VERIFY_WITH_TIMEOUT(highlighting->highlighted(), 10000);
    EXPECT_EQ(colourAt(0).rgba(), 0xFFC586C0u);
    EXPECT_EQ(colourAt(code.indexOf("# one")).rgba(), 0xFF6A9955u);
    EXPECT_EQ(highlighting->defaultColour().rgba(), 0xFFD4D4D4u);

    // Every block gets a proportional line height of 160 percent.
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        EXPECT_EQ(block.blockFormat().lineHeight(), 160);
    }
}

TEST_F(CodeHighlightingTest, UnknownLanguagesAndParseErrorsShowPlainText)
{
    for (const auto &[language, code] : {std::pair{"Unknown", "some code {"}, std::pair{"Kotlin", "fun f() = 1"},
                                         std::pair{"JSON", "{\"a\": 1} and prose"}}) {
        show(language, code);
        QTRY_VERIFY_WITH_TIMEOUT(highlighting->highlighted(), 60000);
        EXPECT_EQ(document()->toPlainText(), code);
        // Minus one skips the final paragraph separator that QTextDocument counts.
        for (int i = 0; i < document()->characterCount() - 1; ++i)
            ASSERT_FALSE(colourAt(i).isValid()) << language << " at " << i;
    }
}

TEST_F(CodeHighlightingTest, ALineLimitShowsAndParsesOnlyTheFirstLines)
{
    const QString code = "a = 1\nb = 2\nc = 3\nd = 4";
    show("Python", code, 2);
    // The cut text ends with an ellipsis after the second line.
    EXPECT_EQ(document()->toPlainText(), QString("a = 1\nb = 2…"));
    QTRY_VERIFY_WITH_TIMEOUT(highlighting->highlighted(), 60000);
    // Position 4 is the "1" in "a = 1".
    EXPECT_EQ(colourAt(4).rgba(), 0xFF0550AEu); // the number 1
    // The cache is keyed by the lower-cased language and the shown text, so only the two shown
    // lines are cached.
    const HighlightCache &cache = CodeHighlighter::forEngine(&engine)->cache();
    EXPECT_TRUE(cache.find({"python", "a = 1\nb = 2"}));
    EXPECT_FALSE(cache.find({"python", code}));
}

TEST(CodeHighlightingText, LinesShownUnderALimit)
{
    const struct
    {
        const char *code;
        int limit;
        const char *shown;
    } cases[] = {
        {"a\nb\nc", 0, "a\nb\nc"},     // no limit
        {"a\nb\nc", 2, "a\nb…"},       // cut, with an ellipsis
        {"a\nb\nc", 3, "a\nb\nc"},     // exactly the limit
        {"a\nb\n\n  \n", 2, "a\nb"},   // only blank lines follow: no ellipsis
        {"", 2, ""},
    };
    // A limit of 0 means no limit; the ellipsis is added only when non-blank lines were cut.
    for (const auto &c : cases)
        EXPECT_EQ(CodeHighlighting::shownText(c.code, c.limit), QString::fromUtf8(c.shown)) << c.code << " / " << c.limit;
}

} // namespace
