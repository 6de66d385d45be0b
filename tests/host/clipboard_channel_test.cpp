#include "ClipboardChannel.h"
#include "clipboard_owner.h"
#include "host_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

using bridge::Value;

namespace {

ClipboardOwner::Targets textTargets(const QByteArray &text)
{
    return {{"UTF8_STRING", text}, {"text/plain;charset=utf-8", text}};
}

class ClipboardChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::clearPreferences();
        QTest::qWait(150); // the previous test's clipboard owner has gone by now
        channel = std::make_unique<ClipboardChannel>(&messenger);
        channel->onPasteboardChanged = [this] { ++panelRefreshes; };
        ASSERT_TRUE(app.call(QStringLiteral("startMonitoring")).isSuccess());
    }

    static QString text(const bridge::MethodCall &call) { return call.arguments[QStringLiteral("text")].toString().value_or(QString()); }

    bridge::Messenger messenger;
    AppSide app{&messenger};
    std::unique_ptr<ClipboardChannel> channel;
    int panelRefreshes = 0;
};

TEST_F(ClipboardChannelTest, TextCopiedInAnotherApplicationArrivesOnceWithItsSource)
{
    host_test::installDesktopEntry(QStringLiteral("org.example.Notes"),
                                   QStringLiteral("Name=Notes\nExec=notes\nStartupWMClass=NotesWindow\n"));
    ClipboardOwner notes("notes", "NotesWindow");
    ASSERT_TRUE(notes.activate());
    auto targets = textTargets("hello from notes");
    targets.append(qMakePair(QByteArray("text/x-moz-url-priv"), QByteArray("https://example.com/page")));
    notes.own(targets);

    const auto &calls = app.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].method, "onTextCopied");
    EXPECT_EQ(text(calls[0]), "hello from notes");
    EXPECT_EQ(calls[0].arguments[QStringLiteral("sourceApp")], Value("Notes"));
    EXPECT_EQ(calls[0].arguments[QStringLiteral("sourceUrl")], Value("https://example.com/page"));
    EXPECT_TRUE(calls[0].arguments[QStringLiteral("sourceDetail")].isNull());
    EXPECT_EQ(panelRefreshes, 1);
}

TEST_F(ClipboardChannelTest, WindowWithoutDesktopEntryIsNamedByItsClass)
{
    ClipboardOwner unknown("strangetool", "StrangeTool");
    ASSERT_TRUE(unknown.activate());
    unknown.own(textTargets("some text"));
    const auto &calls = app.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].arguments[QStringLiteral("sourceApp")], Value("StrangeTool"));
}

TEST_F(ClipboardChannelTest, BurstOfCopiesGivesOneEventForTheLast)
{
    ClipboardOwner editor;
    for (const char *text : {"first", "second", "third"})
        editor.own(textTargets(text));
    const auto &calls = app.waitForCalls(1, 600);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(text(calls[0]), "third");
}

TEST_F(ClipboardChannelTest, PasswordManagerHintSkipsTheCopyUnlessConcealedCopiesAreKept)
{
    ClipboardOwner vault;
    auto targets = textTargets("hunter2-secret");
    targets.append(qMakePair(QByteArray("x-kde-passwordManagerHint"), QByteArray("secret")));
    vault.own(targets);
    EXPECT_TRUE(app.staysQuiet());

    testing_support::setPreference(QStringLiteral("pref_ignore_confidential"), false);
    vault.own(targets);
    const auto &calls = app.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(text(calls[0]), "hunter2-secret");
}

TEST_F(ClipboardChannelTest, CopyWhileIgnoredApplicationIsActiveIsSkipped)
{
    host_test::installDesktopEntry(QStringLiteral("org.keepassxc.KeePassXC"),
                                   QStringLiteral("Name=KeePassXC\nExec=keepassxc\nStartupWMClass=KeePassXC\n"));
    ClipboardOwner keepass("keepassxc", "KeePassXC");
    ASSERT_TRUE(keepass.activate());
    keepass.own(textTargets("copied user name"));
    EXPECT_TRUE(app.staysQuiet()) << app.received.value(0).arguments.debugString().toStdString();

    // A stored list replaces the defaults.
    testing_support::setPreference(QStringLiteral("pref_ignored_apps"), QStringLiteral("[{\"bundleId\":\"org.other.App\"}]"));
    keepass.own(textTargets("copied user name"));
    ASSERT_EQ(app.waitForCalls(1).size(), 1);
    EXPECT_EQ(app.received[0].arguments[QStringLiteral("sourceApp")], Value("KeePassXC"));
}

TEST_F(ClipboardChannelTest, ImageCopyArrivesAsPngAtFullSize)
{
    ClipboardOwner painter;
    painter.own({{"image/png", testing_support::pngOf(37, 21)}});
    const auto &calls = app.waitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].method, "onImageCopied");
    const QImage image = QImage::fromData(calls[0].arguments[QStringLiteral("bytes")].toBytes().value_or(QByteArray()), "PNG");
    EXPECT_EQ(image.size(), QSize(37, 21));
    EXPECT_TRUE(calls[0].arguments[QStringLiteral("imageFileName")].isNull());
}

TEST_F(ClipboardChannelTest, CopiedFilesBecomeImagesOrFileUrls)
{
    QTemporaryDir dir;
    const QString pngPath = dir.filePath(QStringLiteral("holiday photo.png"));
    QFile png(pngPath);
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(testing_support::pngOf(8, 6));
    png.close();
    const QString pdfPath = dir.filePath(QStringLiteral("report.pdf"));
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%%EOF\n");
    pdf.close();

    ClipboardOwner files;
    files.own({{"text/uri-list", QUrl::fromLocalFile(pngPath).toEncoded() + "\r\n"}});
    ASSERT_EQ(app.waitForCalls(1).size(), 1);
    EXPECT_EQ(app.received[0].method, "onImageCopied");
    EXPECT_EQ(app.received[0].arguments[QStringLiteral("imageFileName")], Value("holiday photo.png"));
    EXPECT_EQ(app.received[0].arguments[QStringLiteral("sourceDetail")], Value("holiday photo.png"));

    files.own({{"text/uri-list", QUrl::fromLocalFile(pdfPath).toEncoded() + "\r\n"}});
    ASSERT_EQ(app.waitForCalls(2).size(), 2);
    EXPECT_EQ(app.received[1].method, "onTextCopied");
    EXPECT_EQ(text(app.received[1]), QUrl::fromLocalFile(pdfPath).toString(QUrl::FullyEncoded));
    EXPECT_EQ(app.received[1].arguments[QStringLiteral("sourceDetail")], Value("report.pdf"));
}

TEST_F(ClipboardChannelTest, CopyMadeWhilePausedIsProcessedOnceOnResume)
{
    ASSERT_TRUE(app.call(QStringLiteral("pauseMonitoringForCopy")).isSuccess());
    ClipboardOwner other;
    other.own(textTargets("made while paused"));
    EXPECT_TRUE(app.staysQuiet());

    ASSERT_TRUE(app.call(QStringLiteral("resumeMonitoringAfterCopy")).isSuccess());
    ASSERT_EQ(app.waitForCalls(1).size(), 1);
    EXPECT_EQ(text(app.received[0]), "made while paused");

    // Stopped, then started: changes made before the start are never reported.
    ASSERT_TRUE(app.call(QStringLiteral("stopMonitoring")).isSuccess());
    other.own(textTargets("made while stopped"));
    QTest::qWait(200);
    ASSERT_TRUE(app.call(QStringLiteral("startMonitoring")).isSuccess());
    EXPECT_TRUE(app.staysQuiet());
    EXPECT_EQ(app.received.size(), 1);
}

TEST_F(ClipboardChannelTest, TextOverTenMebibytesIsDropped)
{
    ASSERT_TRUE(app.call(QStringLiteral("pauseMonitoringForCopy")).isSuccess());
    QGuiApplication::clipboard()->setText(QString(10485761, QLatin1Char('x')));
    ASSERT_TRUE(app.call(QStringLiteral("resumeMonitoringAfterCopy")).isSuccess());
    EXPECT_TRUE(app.staysQuiet());

    ASSERT_TRUE(app.call(QStringLiteral("pauseMonitoringForCopy")).isSuccess());
    QGuiApplication::clipboard()->setText(QString(10485760, QLatin1Char('y')));
    ASSERT_TRUE(app.call(QStringLiteral("resumeMonitoringAfterCopy")).isSuccess());
    ASSERT_EQ(app.waitForCalls(1).size(), 1);
    EXPECT_EQ(text(app.received[0]).size(), 10485760);
}

TEST_F(ClipboardChannelTest, KeeperOffersTheLastCopyAgainWhenItsOwnerExits)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-i"});
    ASSERT_TRUE(xclip.waitForStarted());
    xclip.write("keep this text");
    xclip.closeWriteChannel();
    ASSERT_EQ(app.waitForCalls(1).size(), 1);

    xclip.kill();
    xclip.waitForFinished();
    ASSERT_TRUE(testing_support::waitUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "keep this text");
    EXPECT_TRUE(app.staysQuiet()) << "the offer again is not a new copy";
}

TEST_F(ClipboardChannelTest, KeeperDoesNotOfferASkippedCopy)
{
    {
        ClipboardOwner first;
        first.own(textTargets("ordinary text"));
        ASSERT_EQ(app.waitForCalls(1).size(), 1);
        auto secret = textTargets("password123");
        secret.append(qMakePair(QByteArray("x-kde-passwordManagerHint"), QByteArray("secret")));
        first.own(secret);
        QTest::qWait(300);
    } // the owner exits
    QTest::qWait(500);
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
    EXPECT_EQ(app.received.size(), 1);
}

TEST_F(ClipboardChannelTest, CopyBackOfTextAndImageComesBackAsACopy)
{
    ASSERT_TRUE(app.call(QStringLiteral("pauseMonitoringForCopy")).isSuccess());
    QGuiApplication::clipboard()->setText(QStringLiteral("copied back"));
    ASSERT_TRUE(app.call(QStringLiteral("resumeMonitoringAfterCopy")).isSuccess());
    ASSERT_EQ(app.waitForCalls(1).size(), 1);
    EXPECT_EQ(text(app.received[0]), "copied back");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.png"));
    QImage(12, 9, QImage::Format_RGB32).save(path);
    EXPECT_EQ(app.call(QStringLiteral("copyImageToClipboard"), path).value, Value(true));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
    ASSERT_EQ(app.waitForCalls(2).size(), 2);
    EXPECT_EQ(app.received[1].method, "onImageCopied");
    EXPECT_EQ(app.received[1].arguments[QStringLiteral("imageFileName")], Value("clip.png"));

    for (const Value &bad : {Value(dir.filePath(QStringLiteral("missing.png"))), Value(42)})
        EXPECT_EQ(app.call(QStringLiteral("copyImageToClipboard"), bad).value, Value(false)) << bad.debugString().toStdString();
}

TEST_F(ClipboardChannelTest, PanelEngineGetsOnlyItsSubset)
{
    bridge::Messenger panelMessenger;
    channel->registerPanelMessenger(&panelMessenger);
    AppSide panel(&panelMessenger);
    EXPECT_TRUE(panel.call(QStringLiteral("playSound"), "copy").isSuccess());
    EXPECT_TRUE(panel.call(QStringLiteral("pauseMonitoringForCopy")).isSuccess());
    EXPECT_FALSE(channel->isMonitoring());
    EXPECT_TRUE(panel.call(QStringLiteral("resumeMonitoringAfterCopy")).isSuccess());
    EXPECT_TRUE(channel->isMonitoring());
    EXPECT_TRUE(panel.call(QStringLiteral("startMonitoring")).isNotImplemented());
    EXPECT_TRUE(panel.call(QStringLiteral("appIcons"), bridge::ValueList{}).isNotImplemented());
    EXPECT_TRUE(app.call(QStringLiteral("noSuchMethod")).isNotImplemented());
}

TEST_F(ClipboardChannelTest, AppIconsAreRenderedForInstalledApplicationsOnly)
{
    QTemporaryDir dir;
    const QString iconPath = dir.filePath(QStringLiteral("icon.png"));
    QImage(16, 16, QImage::Format_ARGB32).save(iconPath);
    host_test::installDesktopEntry(QStringLiteral("org.example.Drawing"),
                                   QStringLiteral("Name=Drawing\nExec=drawing\nIcon=%1\n").arg(iconPath));
    const auto result = app.call(QStringLiteral("appIcons"), bridge::ValueList{"org.example.Drawing", "org.not.Installed"});
    ASSERT_TRUE(result.value.map());
    EXPECT_EQ(result.value.map()->size(), 1u);
    const QImage icon = QImage::fromData(result.value[QStringLiteral("org.example.Drawing")].toBytes().value_or(QByteArray()));
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(app.call(QStringLiteral("appIcons"), "not a list").value, Value(bridge::ValueMap{}));
}

} // namespace
