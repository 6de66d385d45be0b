#pragma once

class SqliteConnection;

// The file format of the clip database: two tables, schema version 11 in the user-version header.
namespace Schema {

inline constexpr int version = 11;

// Creates the tables of a new file, or upgrades an older file step by step; then records the
// current version. A file newer than this program runs no step.
void migrate(SqliteConnection &connection);

int userVersion(SqliteConnection &connection);

} // namespace Schema
