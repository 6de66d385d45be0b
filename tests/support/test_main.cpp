// Test entry: a QApplication so that tests can run an event loop, use windows and the clipboard.
// Each test process gets home and XDG folders of its own, so tests running side by side never
// share a database or a preferences file.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // listing needs no display
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    for (const char *sub : {".config", ".local/share", ".cache"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("copyloom"));
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
