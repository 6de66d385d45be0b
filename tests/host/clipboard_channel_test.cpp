#include "ClipboardChannel.h"
#include "bridge/wire_names.h"
#include "clipboard_owner.h"
#include "host_fixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <QWindow>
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
        ASSERT_TRUE(app.call(bridge::Methods::Clipboard::startMonitoring).isSuccess());
    }

    // Copies with xclip kept in the foreground, so that the test decides when the owner exits.
    static bool copyInForeground(QProcess &xclip, const QByteArray &text)
    {
        xclip.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-i"});
        xclip.write(text);
        xclip.closeWriteChannel();
        return xclip.waitForStarted();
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
    EXPECT_EQ(calls[0].method, bridge::Methods::Clipboard::onTextCopied);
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
    for (const char *text : {"first", "second", "third"}) {
        editor.own(textTargets(text));
        QTest::qWait(3); // a few milliseconds apart, as a script's copies are
    }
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

    testing_support::setPreference(bridge::PrefKeys::ignoreConfidential, false);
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
    testing_support::setPreference(bridge::PrefKeys::ignoredApps, QStringLiteral("[{\"bundleId\":\"org.other.App\"}]"));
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
    EXPECT_EQ(calls[0].method, bridge::Methods::Clipboard::onImageCopied);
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
    EXPECT_EQ(app.received[0].method, bridge::Methods::Clipboard::onImageCopied);
    EXPECT_EQ(app.received[0].arguments[QStringLiteral("imageFileName")], Value("holiday photo.png"));
    EXPECT_EQ(app.received[0].arguments[QStringLiteral("sourceDetail")], Value("holiday photo.png"));

    files.own({{"text/uri-list", QUrl::fromLocalFile(pdfPath).toEncoded() + "\r\n"}});
    ASSERT_EQ(app.waitForCalls(2).size(), 2);
    EXPECT_EQ(app.received[1].method, bridge::Methods::Clipboard::onTextCopied);
    EXPECT_EQ(text(app.received[1]), QUrl::fromLocalFile(pdfPath).toString(QUrl::FullyEncoded));
    EXPECT_EQ(app.received[1].arguments[QStringLiteral("sourceDetail")], Value("report.pdf"));
}

TEST_F(ClipboardChannelTest, CopyMadeWhilePausedIsProcessedOnceOnResume)
{
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::pauseMonitoringForCopy).isSuccess());
    ClipboardOwner other;
    other.own(textTargets("made while paused"));
    EXPECT_TRUE(app.staysQuiet());

    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::resumeMonitoringAfterCopy).isSuccess());
    ASSERT_EQ(app.waitForCalls(1).size(), 1);
    EXPECT_EQ(text(app.received[0]), "made while paused");

    // Stopped, then started: changes made before the start are never reported.
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::stopMonitoring).isSuccess());
    other.own(textTargets("made while stopped"));
    QTest::qWait(200);
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::startMonitoring).isSuccess());
    EXPECT_TRUE(app.staysQuiet());
    EXPECT_EQ(app.received.size(), 1);
}

TEST_F(ClipboardChannelTest, TextOverTenMebibytesIsDropped)
{
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::pauseMonitoringForCopy).isSuccess());
    QGuiApplication::clipboard()->setText(QString(10485761, QLatin1Char('x')));
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::resumeMonitoringAfterCopy).isSuccess());
    EXPECT_TRUE(app.staysQuiet());

    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::pauseMonitoringForCopy).isSuccess());
    QGuiApplication::clipboard()->setText(QString(10485760, QLatin1Char('y')));
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::resumeMonitoringAfterCopy).isSuccess());
    ASSERT_EQ(app.waitForCalls(1).size(), 1);
    EXPECT_EQ(text(app.received[0]).size(), 10485760);
}

TEST_F(ClipboardChannelTest, KeeperOffersTheLastCopyAgainWhenItsOwnerExits)
{
    QProcess xclip;
    ASSERT_TRUE(copyInForeground(xclip, "keep this text"));
    ASSERT_EQ(app.waitForCalls(1).size(), 1);

    xclip.kill();
    xclip.waitForFinished();
    ASSERT_TRUE(testing_support::waitUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "keep this text");
    EXPECT_TRUE(app.staysQuiet()) << "the offer again is not a new copy";
}

TEST_F(ClipboardChannelTest, KeeperLeavesAClipboardThatWasClearedOnPurposeEmpty)
{
    QProcess xclip;
    ASSERT_TRUE(copyInForeground(xclip, "one-time code 123456"));
    ASSERT_EQ(app.waitForCalls(1).size(), 1);

    // A password manager's timed clear: the owner gives the clipboard up, then goes away.
    QProcess clear;
    clear.start(QStringLiteral("xsel"), {"--clipboard", "--clear"});
    ASSERT_TRUE(clear.waitForFinished(5000));
    ASSERT_EQ(clear.exitCode(), 0);
    xclip.kill();
    xclip.waitForFinished();
    QTest::qWait(500);
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText()) << "the cleared copy came back";
    EXPECT_EQ(app.received.size(), 1);
}

TEST_F(ClipboardChannelTest, CopyByAProgramWithoutWindowsIsNamedByItsProcessNotTheActiveWindow)
{
    // This process's own window is the active one, as Copyloom's dashboard may be.
    QWindow own;
    own.resize(120, 80);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    QProcess activate;
    activate.start(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(own.winId())});
    ASSERT_TRUE(activate.waitForFinished(5000));

    auto copyWithXclip = [](const QByteArray &text) {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"});
        xclip.write(text);
        xclip.closeWriteChannel();
        return xclip.waitForFinished(5000); // xclip forks a child that serves the copy
    };
    ASSERT_TRUE(copyWithXclip("copied by a script"));
    ASSERT_EQ(app.waitForCalls(1).size(), 1);
    EXPECT_EQ(app.received[0].arguments[QStringLiteral("sourceApp")], Value("xclip"))
        << app.received[0].arguments.debugString().toStdString();

    // A desktop entry for the program gives its name.
    host_test::installDesktopEntry(QStringLiteral("org.example.Clipper"), QStringLiteral("Name=Clipper\nExec=xclip -i\n"));
    ASSERT_TRUE(copyWithXclip("copied again"));
    ASSERT_EQ(app.waitForCalls(2).size(), 2);
    EXPECT_EQ(app.received[1].arguments[QStringLiteral("sourceApp")], Value("Clipper"))
        << app.received[1].arguments.debugString().toStdString();
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                  + QStringLiteral("/applications/org.example.Clipper.desktop"));
}

TEST_F(ClipboardChannelTest, LargeImageIsReadAndEncodedWithoutStallingTheGuiThread)
{
    // 40 megapixels offered as JPEG: decoding and PNG encoding take seconds.
    QImage picture(7304, 5477, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG", 90));
    picture = QImage();

    QElapsedTimer clock;
    qint64 last = 0, longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
    });
    ClipboardOwner painter;
    clock.start();
    ticker.start(10);
    painter.own({{"image/jpeg", jpeg}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return !app.received.isEmpty(); }, 60000));
    ticker.stop();

    EXPECT_EQ(app.received[0].method, "onImageCopied");
    QByteArray png = app.received[0].arguments[QStringLiteral("bytes")].toBytes().value_or(QByteArray());
    QBuffer pngBuffer(&png);
    QImageReader reader(&pngBuffer);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(7304, 5477));
    // Reading and encoding on the GUI thread would stop it for seconds; the bound leaves room for
    // a busy machine's scheduling, which alone has stopped it for over 100 ms.
    EXPECT_LT(longestGap, 1000) << "the GUI thread stood still for " << longestGap << " ms";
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
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::pauseMonitoringForCopy).isSuccess());
    QGuiApplication::clipboard()->setText(QStringLiteral("copied back"));
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::resumeMonitoringAfterCopy).isSuccess());
    ASSERT_EQ(app.waitForCalls(1).size(), 1);
    EXPECT_EQ(text(app.received[0]), "copied back");

    // A stored clip's file is named by its id: the copy is marked as that clip's.
    QTemporaryDir dir;
    const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    const QString path = dir.filePath(id + QStringLiteral(".png"));
    QImage(12, 9, QImage::Format_RGB32).save(path);
    EXPECT_EQ(app.call(bridge::Methods::Clipboard::copyImageToClipboard, path).value, Value(true));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
    ASSERT_EQ(app.waitForCalls(2).size(), 2);
    EXPECT_EQ(app.received[1].method, bridge::Methods::Clipboard::onImageCopied);
    EXPECT_EQ(app.received[1].arguments[QStringLiteral("imageFileName")], Value(id + QStringLiteral(".png")));
    EXPECT_EQ(app.received[1].arguments[QStringLiteral("copiedClipId")], Value(id));
    EXPECT_EQ(QImage::fromData(app.received[1].arguments[QStringLiteral("bytes")].toBytes().value_or(QByteArray())).size(),
              QSize(12, 9));

    // Any other image file is an ordinary copy.
    const QString other = dir.filePath(QStringLiteral("clip.png"));
    QImage(3, 3, QImage::Format_RGB32).save(other);
    EXPECT_EQ(app.call(bridge::Methods::Clipboard::copyImageToClipboard, other).value, Value(true));
    ASSERT_EQ(app.waitForCalls(3).size(), 3);
    EXPECT_EQ(app.received[2].arguments[QStringLiteral("imageFileName")], Value("clip.png"));
    EXPECT_FALSE(app.received[2].arguments.map()->contains(QStringLiteral("copiedClipId")));

    for (const Value &bad : {Value(dir.filePath(QStringLiteral("missing.png"))), Value(42)})
        EXPECT_EQ(app.call(bridge::Methods::Clipboard::copyImageToClipboard, bad).value, Value(false)) << bad.debugString().toStdString();
}

TEST_F(ClipboardChannelTest, PanelEngineGetsOnlyItsSubset)
{
    bridge::Messenger panelMessenger;
    channel->registerPanelMessenger(&panelMessenger);
    AppSide panel(&panelMessenger);
    EXPECT_TRUE(panel.call(bridge::Methods::Clipboard::playSound, "copy").isSuccess());
    EXPECT_TRUE(panel.call(bridge::Methods::Clipboard::pauseMonitoringForCopy).isSuccess());
    EXPECT_FALSE(channel->isMonitoring());
    EXPECT_TRUE(panel.call(bridge::Methods::Clipboard::resumeMonitoringAfterCopy).isSuccess());
    EXPECT_TRUE(channel->isMonitoring());
    EXPECT_TRUE(panel.call(bridge::Methods::Clipboard::startMonitoring).isNotImplemented());
    EXPECT_TRUE(panel.call(bridge::Methods::Clipboard::appIcons, bridge::ValueList{}).isNotImplemented());
    EXPECT_TRUE(app.call(QStringLiteral("noSuchMethod")).isNotImplemented());
}

TEST_F(ClipboardChannelTest, AppIconsAreRenderedForInstalledApplicationsOnly)
{
    QTemporaryDir dir;
    const QString iconPath = dir.filePath(QStringLiteral("icon.png"));
    QImage(16, 16, QImage::Format_ARGB32).save(iconPath);
    host_test::installDesktopEntry(QStringLiteral("org.example.Drawing"),
                                   QStringLiteral("Name=Drawing\nExec=drawing\nIcon=%1\n").arg(iconPath));
    const auto result = app.call(bridge::Methods::Clipboard::appIcons, bridge::ValueList{"org.example.Drawing", "org.not.Installed"});
    ASSERT_TRUE(result.value.map());
    EXPECT_EQ(result.value.map()->size(), 1u);
    const QImage icon = QImage::fromData(result.value[QStringLiteral("org.example.Drawing")].toBytes().value_or(QByteArray()));
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(app.call(bridge::Methods::Clipboard::appIcons, "not a list").value, Value(bridge::ValueMap{}));
}

} // namespace
