// A copy made in another application reaches the dashboard, and the dashboard puts it back on the
// clipboard: found and pressed through AT-SPI, as a screen reader user would.
#include "app_process.h"
#include "atspi.h"
#include "test_support.h"

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

void copyFromAnotherClient(const QByteArray &text)
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-in"});
    xclip.write(text);
    xclip.closeWriteChannel();
    xclip.waitForFinished(5000); // its forked server keeps owning the selection
}

QByteArray clipboardText()
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-out"});
    xclip.waitForFinished(5000);
    return xclip.readAllStandardOutput();
}

} // namespace

TEST(Dashboard, ACopyFromAnotherClientShowsUpAndCopyPutsItBackOnTheClipboard)
{
    AtSpi spi;
    ASSERT_TRUE(spi.isConnected()) << "no accessibility bus";
    AppProcess app;
    QProcessEnvironment env = app.environment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    app.process().setProcessEnvironment(env);
    app.start();
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed("Copyloom", app.process().processId()).has_value(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return app.log().contains("Monitoring started"); }, 20000));

    copyFromAnotherClient("the meeting moved to thursday");
    const QString card = QStringLiteral("Text: the meeting moved to thursday");
    ASSERT_TRUE(waitUntil([&] { return spi.findShowing(card).has_value(); }, 10000)) << app.log().toStdString();

    // Something else on the clipboard, then the clip copied back from its preview.
    copyFromAnotherClient("something else");
    ASSERT_TRUE(waitUntil([&] { return spi.findShowing(QStringLiteral("Text: something else")).has_value(); }, 10000));
    ASSERT_EQ(clipboardText(), "something else");
    const auto node = spi.findShowing(card);
    ASSERT_TRUE(node && spi.press(*node));
    std::optional<AtSpi::Node> preview;
    ASSERT_TRUE(waitUntil([&] { return (preview = spi.findShowing(QStringLiteral("Preview"))).has_value(); }, 5000));
    // Every card has a "Copy" of its own: the preview's is the one of this clip.
    const auto copy = spi.findShowingIn(*preview, QStringLiteral("Copy"));
    ASSERT_TRUE(copy && spi.press(*copy));
    EXPECT_TRUE(waitUntil([&] { return clipboardText() == "the meeting moved to thursday"; }, 5000))
        << "clipboard holds: " << clipboardText().toStdString();
}
