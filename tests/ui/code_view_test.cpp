#include "core/controls/code_lines.h"
#include "core/controls/lm_palette.h"
#include "qml_fixture.h"
#include "text_colours.h"

#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

class CodeViewTest : public QmlFixture
{
protected:
    QQuickItem *list(QObject *view)
    {
        for (auto *item : view->findChildren<QQuickItem *>())
            if (item->inherits("QQuickListView"))
                return item;
        return nullptr;
    }

    // The drawn row of a line, if it is made.
    static QQuickItem *rowItem(QQuickItem *list, int line)
    {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, line));
        return item;
    }

    static StyledLine drawnText(QQuickItem *row)
    {
        for (QQuickItem *child : row->childItems())
            if (child->inherits("QQuickText"))
                return readStyled(child->property("text").toString());
        return {};
    }
};

TEST_F(CodeViewTest, TheModulesCodeViewFollowsTheThemeAndSelectsWithTheMouse)
{
    QObject *view = load(QStringLiteral("Controls/SyntaxHighlightedCode.qml"),
                         {{"code", "x = 1  # one"}, {"language", "Python"}, {"selectable", true}});
    ASSERT_TRUE(view);
    EXPECT_TRUE(byAccessibleName(QStringLiteral("Python code")));
    EXPECT_EQ(view->property("color").value<QColor>(), LmPalette::light().codeBackground);
    EXPECT_FALSE(view->property("dark").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->property("highlighted").toBool(); }, 60000));
    QQuickItem *firstRow = rowItem(list(view), 0);
    ASSERT_TRUE(firstRow);
    EXPECT_FALSE(drawnText(firstRow).colourAt(0).isValid());         // x: no class, the view's own colour
    EXPECT_EQ(drawnText(firstRow).colourAt(4).rgba(), 0xFF0550AEu); // 1: a number

    theme()->setMode(QStringLiteral("dark"));
    EXPECT_TRUE(view->property("dark").toBool());
    EXPECT_EQ(view->property("color").value<QColor>(), LmPalette::dark().codeBackground);
    EXPECT_EQ(drawnText(firstRow).colourAt(4).rgba(), 0xFFB5CEA8u);

    // From the start of the first column to the middle of the fifth: "x = 1".
    const qreal column = view->property("columnWidth").toReal();
    const qreal lineHeight = view->property("lineHeight").toReal();
    const int padding = view->property("padding").toInt();
    ASSERT_GT(column, 0);
    auto at = [&](qreal columns) { return QPointF(padding + columns * column, padding + lineHeight / 2).toPoint(); };
    // Sent straight to the window, with no turn of the event loop between: the test display's
    // real pointer, moved by tests beside this one, cannot end the drag half-way.
    auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, window.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        QGuiApplication::sendEvent(&window, &event);
    };
    send(QEvent::MouseButtonPress, at(0.2), Qt::LeftButton);
    send(QEvent::MouseMove, at(4.8), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at(4.8), Qt::NoButton);
    auto *lines = view->findChild<CodeLines *>();
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->selectedText(), QString("x = 1"));

    theme()->setFontScale(1.5);
    EXPECT_DOUBLE_EQ(view->property("fontSize").toDouble(), 13 * 1.5);
    EXPECT_GT(view->property("columnWidth").toReal(), column);
}

// A mebibyte of code shows its first lines at once while the worker parses it, the window's
// thread stays free meanwhile, and only the lines in view are ever made.
TEST_F(CodeViewTest, AMebibyteShowsItsFirstLinesAtOnceAndKeepsTheWindowResponsive)
{
    const QString line = QStringLiteral("  {\"name\": \"value\", \"list\": [1, 2.5, true, null]},\n");
    QString code = QStringLiteral("[\n");
    while (code.size() < 1024 * 1024)
        code += line;
    code += QStringLiteral("  {}\n]\n");
    QObject *view = load(QStringLiteral("Controls/SyntaxHighlightedCode.qml"),
                         {{"code", code}, {"language", "JSON"}, {"selectable", true}, {"width", 600}, {"height", 400}});
    ASSERT_TRUE(view);
    auto *lines = view->findChild<CodeLines *>();
    QQuickItem *listView = list(view);
    ASSERT_TRUE(lines && listView);
    EXPECT_EQ(lines->count(), code.count(u'\n'));
    EXPECT_FALSE(lines->highlighted());
    QQuickItem *secondRow = rowItem(listView, 1);
    ASSERT_TRUE(secondRow);
    EXPECT_EQ(drawnText(secondRow).text, line.chopped(1));
    auto madeRows = [listView] { return listView->property("contentItem").value<QQuickItem *>()->childItems().size(); };
    EXPECT_LT(madeRows(), 60);

    // A call queued behind whatever the window's thread is doing runs soon, all through the parse.
    QObject receiver;
    qint64 longestWait = 0;
    while (!lines->highlighted()) {
        bool ran = false;
        QElapsedTimer waited;
        waited.start();
        QMetaObject::invokeMethod(&receiver, [&ran] { ran = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 240000));
        longestWait = std::max(longestWait, waited.elapsed());
        QTest::qWait(20);
        ASSERT_LT(longestWait, 240000);
    }
    // Generous for a loaded machine under sanitizers; a view laying out the whole text waits minutes.
    EXPECT_LT(longestWait, 2000);
    EXPECT_TRUE(drawnText(secondRow).hasColours());

    // The wheel over the code scrolls it (the selecting mouse area above lets it through).
    const QPointF centre = listView->mapToScene(QPointF(listView->width() / 2, listView->height() / 2));
    QWheelEvent wheel(centre, window.mapToGlobal(centre), {}, QPoint(0, -120 * 3), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&window, &wheel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listView->property("contentY").toReal() > 0; }, 5000));

    QMetaObject::invokeMethod(listView, "positionViewAtEnd");
    QQuickItem *lastRow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (lastRow = rowItem(listView, lines->count() - 1)) != nullptr; }, 10000));
    EXPECT_EQ(drawnText(lastRow).text, QString("]"));
    EXPECT_TRUE(drawnText(rowItem(listView, lines->count() - 3)).hasColours());
    EXPECT_LT(madeRows(), 60);

    // Select all, and what a copy takes is the whole mebibyte.
    qobject_cast<QQuickItem *>(view)->forceActiveFocus();
    QTest::keySequence(&window, QKeySequence::SelectAll);
    EXPECT_EQ(lines->selectedText(), code);
}
