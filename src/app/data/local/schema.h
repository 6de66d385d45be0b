#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

class SqliteConnection;

// The file format of the clip database: two tables, schema version 11 in the user-version header,
// plus a trigram search index over the searched text columns and an index on the capture time.
// The indexes are no part of the version: a file without them gains them, and a program that
// does not know them keeps them up to date through the triggers stored in the file.
namespace Schema {

inline constexpr int version = 11;

// Creates the tables of a new file, or upgrades an older file: every step adds only what is
// missing, and an upgraded file is checked to hold every column of the current version (a
// version-0 file that already holds tables is upgraded too). Records the current version. A file
// newer than this program is left untouched.
void migrate(SqliteConnection &connection);

int userVersion(SqliteConnection &connection);

// "table.column" for every column this program reads that the file lacks.
QStringList missingColumns(SqliteConnection &connection);

// Whether the file holds the trigram search index.
bool hasSearchIndex(SqliteConnection &connection);

} // namespace Schema
