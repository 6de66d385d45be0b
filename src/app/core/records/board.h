#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A user-made collection of clips; in the trash while deletedAt is set.
struct Board
{
    QString id;
    QString name;
    QDateTime createdAt;
    std::optional<QDateTime> deletedAt;

    // A new board: fresh UUID, the name as given, created now.
    static Board create(const QString &name);

    bool operator==(const Board &) const = default;
};

size_t qHash(const Board &board, size_t seed = 0);
