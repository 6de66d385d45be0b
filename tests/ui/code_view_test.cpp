#include "core/controls/lm_palette.h"
#include "qml_fixture.h"

#include <QColor>

class CodeViewTest : public QmlFixture
{
};

TEST_F(CodeViewTest, TheModulesCodeViewFollowsTheThemeAndNamesItsLanguage)
{
    QObject *view = load(QStringLiteral("Controls/SyntaxHighlightedCode.qml"),
                         {{"code", "x = 1  # one"}, {"language", "Python"}, {"selectable", true}});
    ASSERT_TRUE(view);
    EXPECT_TRUE(byAccessibleName(QStringLiteral("Python code")));
    EXPECT_EQ(view->property("color").value<QColor>(), LmPalette::light().codeBackground);
    EXPECT_FALSE(view->property("dark").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(view->property("highlighted").toBool(), 60000);

    theme()->setMode(QStringLiteral("dark"));
    EXPECT_TRUE(view->property("dark").toBool());
    EXPECT_EQ(view->property("color").value<QColor>(), LmPalette::dark().codeBackground);
    QTRY_VERIFY_WITH_TIMEOUT(view->property("highlighted").toBool(), 60000);

    theme()->setFontScale(1.5);
    EXPECT_DOUBLE_EQ(view->property("fontSize").toDouble(), 13 * 1.5);
}
