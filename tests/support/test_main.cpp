// Test entry: a QApplication so that tests can run an event loop, use windows and the clipboard.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // listing needs no display
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("copyloom"));
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
