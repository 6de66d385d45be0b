#pragma once

#include <QString>

// What stopped the app before its window could show, as the failure window tells it.
struct StartupFailure
{
    QString what;             // one sentence: "The clip database is damaged."
    QString file;             // the file or folder at fault
    QString detail;           // the error as it was raised
    bool damagedFile = false; // the file can be moved aside for a fresh one

    // Looks at the data folder and the database file to tell what an error at start-up means.
    static StartupFailure diagnose(const QString &error);
};

// True when SQLite cannot read the file as a database, or its integrity check finds damage.
bool isDamagedDatabase(const QString &path);

// Renames a damaged database and its -wal and -shm files to "<name>.damaged-<date-time>" beside
// it (never deleting anything); returns the main file's new path. Throws std::runtime_error,
// naming the file, when a rename fails.
QString moveDamagedFileAside(const QString &path);
