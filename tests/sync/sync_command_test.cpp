#include "sync_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The copyloom command run in a home folder of its own, with no instance running.
class CommandHome
{
public:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Result run(const QStringList &args, const QByteArray &input = {}) const
    {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.path() + QStringLiteral("/.local/share"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(COPYLOOM_BINARY), args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            p.kill();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private:
    QTemporaryDir home_;
};

QByteArray credentials(const QString &passphrase)
{
    return (SyncServer::password + QLatin1Char('\n') + passphrase + QLatin1Char('\n')).toUtf8();
}

TEST(SyncCommand, TwoHomesSetUpFromTheCommandLineSeeEachOthersClips)
{
    SyncServer server;
    CommandHome one, two;

    const auto setUp = one.run({QStringLiteral("sync"), QStringLiteral("setup"), server.url()},
                               credentials(SyncServer::passphrase));
    ASSERT_EQ(setUp.exitCode, 0) << qPrintable(setUp.err);
    EXPECT_TRUE(setUp.out.startsWith(QLatin1String("Sync is on"))) << qPrintable(setUp.out);

    const auto wrong = two.run({QStringLiteral("sync"), QStringLiteral("setup"), server.url()},
                               credentials(QStringLiteral("a different passphrase")));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("passphrase does not match"))) << qPrintable(wrong.err);
    EXPECT_TRUE(two.run({QStringLiteral("sync"), QStringLiteral("status")}).out.startsWith(QLatin1String("off:")))
        << "a refused set-up stores nothing";
    ASSERT_EQ(two.run({QStringLiteral("sync"), QStringLiteral("setup"), server.url()}, credentials(SyncServer::passphrase))
                  .exitCode,
              0);

    ASSERT_EQ(one.run({QStringLiteral("add"), QStringLiteral("captured at home one")}).exitCode, 0);
    const auto status = one.run({QStringLiteral("sync"), QStringLiteral("status"), QStringLiteral("--json")});
    const QJsonObject json = QJsonDocument::fromJson(status.out.toUtf8()).object();
    EXPECT_EQ(json.value(QStringLiteral("state")).toString(), QStringLiteral("on")) << qPrintable(status.out);
    EXPECT_EQ(json.value(QStringLiteral("records")).toInt(), 1);

    const auto now = two.run({QStringLiteral("sync"), QStringLiteral("now")});
    EXPECT_EQ(now.exitCode, 0) << qPrintable(now.err);
    EXPECT_TRUE(now.out.contains(QLatin1String("Imported 1 clip."))) << qPrintable(now.out);
    EXPECT_TRUE(two.run({QStringLiteral("list")}).out.contains(QLatin1String("captured at home one")));

    const auto off = two.run({QStringLiteral("sync"), QStringLiteral("off")});
    EXPECT_EQ(off.exitCode, 0) << qPrintable(off.err);
    EXPECT_TRUE(two.run({QStringLiteral("sync"), QStringLiteral("status")}).out.startsWith(QLatin1String("off:")));
    const auto afterOff = one.run({QStringLiteral("sync"), QStringLiteral("now")});
    EXPECT_EQ(afterOff.exitCode, 1) << "both secrets are gone from the shared keyring";
    EXPECT_TRUE(afterOff.err.contains(QLatin1String("passphrase"))) << qPrintable(afterOff.err);
}

TEST(SyncCommand, PinAndDeleteFromTheCommandLineReachTheServerBeforeTheCommandEnds)
{
    SyncServer server;
    CommandHome home;
    ASSERT_EQ(home.run({QStringLiteral("sync"), QStringLiteral("setup"), server.url()}, credentials(SyncServer::passphrase))
                  .exitCode,
              0);
    const QString pinned = home.run({QStringLiteral("add"), QStringLiteral("a clip to pin")}).out.trimmed();
    const QString trashed = home.run({QStringLiteral("add"), QStringLiteral("a clip to trash")}).out.trimmed();
    ASSERT_FALSE(pinned.isEmpty());
    ASSERT_FALSE(trashed.isEmpty());

    ASSERT_EQ(home.run({QStringLiteral("pin"), pinned}).exitCode, 0);
    ASSERT_EQ(home.run({QStringLiteral("delete"), trashed}).exitCode, 0);
    // No waiting here: each command ends only once its notice is on the server.
    EXPECT_EQ(server.psql(QStringLiteral("SELECT record_name, is_pinned, is_deleted FROM clipboard_item_records "
                                         "ORDER BY is_pinned DESC")),
              QStringLiteral("%1|1|0\n%2|0|1").arg(pinned, trashed));

    const auto usage = home.run({QStringLiteral("sync"), QStringLiteral("now"), QStringLiteral("--json")});
    EXPECT_EQ(usage.exitCode, 2) << qPrintable(usage.err);
    const auto unknown = home.run({QStringLiteral("sync"), QStringLiteral("start")});
    EXPECT_EQ(unknown.exitCode, 2);
    const auto withPassword = home.run({QStringLiteral("sync"), QStringLiteral("setup"),
                                        QStringLiteral("postgresql://me:hunter2@db.example.com/clips")});
    EXPECT_EQ(withPassword.exitCode, 2);
    EXPECT_FALSE(withPassword.err.contains(QLatin1String("hunter2"))) << qPrintable(withPassword.err);
}

} // namespace
