/*
 * Shared helpers for the panel tests. HostEnd plays the host on one named channel of a
 * bridge::Messenger: it logs every call it receives and replies with the value set for that
 * method. PanelFixture gives each test a fresh SQLite database in a temporary data folder, plus a
 * messenger. Tests add clips with add and read the listed items back as text with texts.
 */
#pragma once

#include "bridge/method_channel.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The host's end of one channel of the panel engine: records the calls and answers them.
class HostEnd
{
public:
    HostEnd(bridge::Messenger *messenger, const QString &channel)
        : channel_(messenger, bridge::Messenger::Side::Host, channel)
    {
        // Each call is logged before the reply; a method with no entry in answers gets a default
        // bridge::Value.
        channel_.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
            calls.append(call);
            respond(bridge::MethodResult::success(answers.value(call.method)));
        });
    }
    // Method names in the order the calls arrived, with repeats kept, so tests can use both
    // contains and count.
    QStringList methods() const
    {
        QStringList names;
        for (const auto &c : calls)
            names.append(c.method);
        return names;
    }
    QList<bridge::MethodCall> calls;
    QHash<QString, bridge::Value> answers;

private:
    bridge::MethodChannel channel_;
};

// A database in a private folder for the panel's view models, and the panel engine's messenger.
class PanelFixture : public ::testing::Test
{
protected:
    PanelFixture()
    {
        // XDG_DATA_HOME is set before the database is made, so anything that finds the data folder
        // from it lands in dir.
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        database = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("panel.sqlite")));
    }

    QString add(const QString &text, ClipboardItemType type = ClipboardItemType::plainText,
                std::optional<QString> board = std::nullopt, bool pinned = false, int ageSeconds = 0)
    {
        ClipboardItem item = ClipboardItem::create(type, {.textContent = text});
        // ageSeconds moves capturedAt into the past. For example, 10 makes a clip ten seconds
        // older than one added with 0, which lets a test fix the order clips are listed in.
        item.capturedAt = QDateTime::currentDateTime().addSecs(-ageSeconds);
        item.boardId = std::move(board);
        item.isPinned = pinned;
        EXPECT_TRUE(database->clipboardDao().insertItem(item));
        // The returned id lets a test pin, file or look up this clip later.
        return item.id;
    }

    static QStringList texts(const QList<ClipboardItem> &items)
    {
        QStringList result;
        // An item with no text adds an empty string, so positions in the result match positions in
        // items.
        for (const auto &item : items)
            result.append(item.textContent.value_or(QString()));
        return result;
    }

    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;
    bridge::Messenger messenger;
};
