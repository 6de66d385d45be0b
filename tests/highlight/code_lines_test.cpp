/*
 * Tests CodeLines, the list model behind the code view, built through a QML engine the same way
 * the view builds it. Each test feeds it a language, code and optional line limit, then reads rows
 * back through the model's roles. Highlighting finishes asynchronously, so rows first show as
 * plain text and the tests poll highlighted() before checking colours. The fixture hands its
 * CodeHighlighter to the engine through EngineSingletons, so a test can inspect the highlighter's
 * cache afterwards. Rows are compared by parsing the styled-text role with readStyled, and
 * selections by reading the start and end roles.
 */
#include "core/controls/code_lines.h"
#include "core/highlight/code_highlighter.h"
#include "core/qml/engine_singletons.h"
#include "text_colours.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The code view's model, made by a QML engine as the view makes it.
class CodeLinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The static lambda registers the QML type only on the first SetUp in the process, and
        // later tests reuse that registration.
        static const bool registered = [] {
            qmlRegisterTypesAndRevisions<CodeLines>("Copyloom.Highlight", 1);
            return true;
        }();
        (void)registered;
        // The highlighter is provided before the component is created, so it is in place when
        // CodeLines is built.
        EngineSingletons::provide(&engine, &highlighter);
        QQmlComponent component(&engine);
        // An empty URL suffices because the inline QML only imports the module registered above.
        component.setData("import Copyloom.Highlight\nCodeLines {}", QUrl());
        // qobject_cast yields null if the root object is not a CodeLines, and the assertion then
        // reports the component's error text.
        lines.reset(qobject_cast<CodeLines *>(component.create()));
        ASSERT_TRUE(lines) << component.errorString().toStdString();
    }

    // A lineLimit of 0 means no limit, as the shownText cases below confirm.
    void show(const QString &language, const QString &code, int lineLimit = 0)
    {
        lines->setLineLimit(lineLimit);
        lines->setLanguage(language);
        lines->setCode(code);
    }

    // Decodes a row's styled-text role into its plain text and its per-character colours.
    StyledLine row(int row) const
    {
        return readStyled(lines->data(lines->index(row), CodeLines::StyledTextRole).toString());
    }

    // The selected columns of a row, {-1, -1} for none.
    std::pair<int, int> selectedColumns(int row) const
    {
        return {lines->data(lines->index(row), CodeLines::SelectionStartRole).toInt(),
                lines->data(lines->index(row), CodeLines::SelectionEndRole).toInt()};
    }

    // Members are destroyed in reverse order, so the model goes first, then the engine, and the
    // highlighter it was given goes last.
    CodeHighlighter highlighter;
    QQmlEngine engine;
    std::unique_ptr<CodeLines> lines;
};

TEST_F(CodeLinesTest, ShowsTheCodePlainAtOnceThenInItsColours)
{
    const QString code = "def f():\n    return 1  # one";
    show("Python", code);
    ASSERT_EQ(lines->count(), 2);
    EXPECT_EQ(row(0).text, "def f():");
    EXPECT_EQ(row(1).text, "    return 1  # one"); // runs of spaces kept
    // Immediately after show the rows are plain, and highlighted() stays false until the
    // background pass completes; the wait allows up to a minute.
    EXPECT_FALSE(lines->highlighted());
    EXPECT_FALSE(row(0).hasColours());

    // The spy is attached before waiting, so the dataChanged emitted when colours arrive is
    // recorded.
    QSignalSpy changed(lines.get(), &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines->highlighted(); }, 60000));
    EXPECT_FALSE(changed.isEmpty()); // the rows in view take their colours
    EXPECT_EQ(row(0).colourAt(0).rgba(), 0xFFCF222Eu);                          // def: keyword
    EXPECT_EQ(row(1).colourAt(row(1).text.indexOf("# one")).rgba(), 0xFF6E7781u); // comment
    EXPECT_FALSE(row(0).colourAt(row(0).text.indexOf(':')).isValid());           // the item's colour
    EXPECT_EQ(lines->defaultColour().rgba(), 0xFF1F2328u);

    // Reading right after setDark shows that the theme switch recolours existing rows without
    // waiting for another pass.
    lines->setDark(true);
    EXPECT_EQ(row(0).colourAt(0).rgba(), 0xFFC586C0u);
    EXPECT_EQ(row(1).colourAt(row(1).text.indexOf("# one")).rgba(), 0xFF6A9955u);
    EXPECT_EQ(lines->defaultColour().rgba(), 0xFFD4D4D4u);
}

TEST_F(CodeLinesTest, UnknownLanguagesAndParseErrorsShowPlainText)
{
    // Each case must end highlighted yet colourless: a name with no grammar, a language outside
    // the list, and JSON followed by prose, which makes the parse fail.
    for (const auto &[language, code] : {std::pair{"Unknown", "some code {"}, std::pair{"Kotlin", "fun f() = 1"},
                                         std::pair{"JSON", "{\"a\": 1} and prose"}}) {
        show(language, code);
        ASSERT_TRUE(QTest::qWaitFor([&] { return lines->highlighted(); }, 60000));
        EXPECT_EQ(row(0).text, code);
        EXPECT_FALSE(row(0).hasColours()) << language;
    }
}

TEST_F(CodeLinesTest, ALineLimitShowsAndParsesOnlyTheFirstLines)
{
    const QString code = "a = 1\nb = 2\nc = 3\nd = 4";
    show("Python", code, 2);
    // With a limit of 2, two lines are kept and the last one gains an ellipsis.
    EXPECT_EQ(lines->text(), QString("a = 1\nb = 2…"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines->highlighted(); }, 60000));
    EXPECT_EQ(row(0).colourAt(4).rgba(), 0xFF0550AEu); // the number 1
    EXPECT_EQ(row(1).text, QString("b = 2…"));
    // The cache holds only the two shown lines under the grammar name and never the full code,
    // which shows that just the limited text was parsed.
    const HighlightCache &cache = highlighter.cache();
    EXPECT_TRUE(cache.find({"python", "a = 1\nb = 2"}));
    EXPECT_FALSE(cache.find({"python", code}));
}

TEST_F(CodeLinesTest, RowsAreLinesWithLongOnesCutAndTabsAsSpaces)
{
    // Two rows' worth plus five characters, so the cut gives two full rows and a 5-character tail.
    const QString longLine(CodeLines::maxRowLength * 2 + 5, u'x');
    // maxRowLength - 1 characters followed by a surrogate pair puts the pair across the cut, so
    // the first row ends one short and the emoji begins the next row.
    QString surrogateAtCut(CodeLines::maxRowLength - 1, u'y');
    surrogateAtCut += QString::fromUtf8("😀z");
    const struct
    {
        const char *why;
        QString code;
        QStringList rows;
    } cases[] = {
        {"empty code has no rows", "", {}},
        {"a final line end adds no row", "a\nb\n", {"a", "b"}},
        {"blank lines are rows", "a\n\nb", {"a", "", "b"}},
        {"markup characters show as typed", "<b>&amp;</b> x", {"<b>&amp;</b> x"}},
        {"tabs reach the next tab stop", "\tx\ty\n  \tz", {"    x   y", "    z"}},
        {"Windows line ends", "a\r\nb\r\n", {"a", "b"}},
        {"a long line is cut into rows", longLine,
         {longLine.left(CodeLines::maxRowLength), longLine.mid(CodeLines::maxRowLength, CodeLines::maxRowLength),
          longLine.right(5)}},
        {"a cut never splits a character", surrogateAtCut,
         {surrogateAtCut.left(CodeLines::maxRowLength - 1), surrogateAtCut.mid(CodeLines::maxRowLength - 1)}},
    };
    for (const auto &c : cases) {
        show("Unknown", c.code);
        QStringList shown;
        for (int i = 0; i < lines->count(); ++i) {
            shown.append(lines->rowText(i));
            EXPECT_EQ(row(i).text, lines->rowText(i)) << c.why << ", row " << i;
        }
        EXPECT_EQ(shown, c.rows) << c.why;
    }
    show("Unknown", "ab\n\tcdef");
    // "ab" and then a tab followed by "cdef": with 4-column tab stops the second row is 8 columns
    // wide, the widest row.
    EXPECT_EQ(lines->columns(), 8);
}

TEST_F(CodeLinesTest, SelectingByColumnsGivesTheTextBetweenAndEachRowItsPart)
{
    // Positions index the code: "one" is 0-2, its newline 3, the tab 4, "two" 5-7, newlines 8 and
    // 9, and "three" starts at 10.
    const QString code = "one\n\ttwo\n\nthree\n";
    show("Unknown", code);
    ASSERT_EQ(lines->count(), 4);

    // Columns map to positions: a tab's columns to the tab or the character after it; beyond a
    // row's end to its end; beyond the last row to the last row.
    EXPECT_EQ(lines->positionAt(0, 1.4), 1);
    // Columns round to the nearest character boundary: 1.4 lands before 'n' at position 1, and 1.6
    // lands after it at position 2.
    EXPECT_EQ(lines->positionAt(0, 1.6), 2);
    EXPECT_EQ(lines->positionAt(0, 40), 3);
    EXPECT_EQ(lines->positionAt(1, 1.9), 4);  // the tab
    EXPECT_EQ(lines->positionAt(1, 2.1), 5);  // after it
    // Row 9 is past the last row (index 3), so it clamps there, and column 0 gives 10, the start
    // of "three".
    EXPECT_EQ(lines->positionAt(9, 0), code.indexOf("three"));
    EXPECT_EQ(lines->positionAt(-3, 0), 0);

    QSignalSpy selection(lines.get(), &CodeLines::selectionChanged);
    // The anchor is column 6 of row 1, which is 7, before the 'o' of "two" because the tab fills
    // columns 0-4; the other end is 1, and select orders the two ends.
    lines->select(lines->positionAt(1, 6), lines->positionAt(0, 1)); // backwards, as dragged up
    EXPECT_EQ(lines->selectedText(), QString("ne\n\ttw"));
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(selectedColumns(0), std::pair(1, 4)); // with its line end
    EXPECT_EQ(selectedColumns(1), std::pair(0, 6));
    EXPECT_EQ(selectedColumns(2), std::pair(-1, -1));

    // Column 99 clamps to row 1's end at position 8, its newline, and row 3 column 2 is 12, so the
    // selection is two newlines followed by "th".
    lines->select(lines->positionAt(1, 99), lines->positionAt(3, 2));
    EXPECT_EQ(lines->selectedText(), QString("\n\nth"));
    EXPECT_EQ(selectedColumns(1), std::pair(7, 8)); // only its line end
    EXPECT_EQ(selectedColumns(2), std::pair(0, 1)); // a blank line's end
    EXPECT_EQ(selectedColumns(3), std::pair(0, 2));

    lines->clearSelection();
    EXPECT_FALSE(lines->hasSelection());
    EXPECT_EQ(selectedColumns(1), std::pair(-1, -1));

    // Select all takes the whole code, beyond what a line limit shows.
    show("Unknown", "a\nb\nc", 1);
    lines->selectAll();
    EXPECT_EQ(lines->selectedText(), QString("a\nb\nc"));
}

TEST(CodeLinesText, LinesShownUnderALimit)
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
    for (const auto &c : cases)
        EXPECT_EQ(CodeLines::shownText(c.code, c.limit), QString::fromUtf8(c.shown)) << c.code << " / " << c.limit;
}

} // namespace
