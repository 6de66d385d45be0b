/*
 * Tells what a start-up error means by probing the data folder and the clip database, and moves a
 * damaged database aside. diagnose starts from a generic message and replaces it with the first
 * check that matches. isDamagedDatabase opens the file read-only and runs a one-row quick check.
 * moveDamagedFileAside renames the file and its journal files to a free timestamped name.
 */
#include "main/startup_failure.h"

#include "data/local/app_database.h"
#include "data/local/storage_paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

StartupFailure StartupFailure::diagnose(const QString &error)
{
    StartupFailure failure{QStringLiteral("Copyloom could not open its data."), QString(), error};
    QString path;
    try {
        path = AppDatabase::defaultPath();
    } catch (const std::exception &) {
        failure.what = QStringLiteral("The data folder cannot be created.");
        failure.file = StoragePaths::appSupportDirectory();
        return failure;
    }
    failure.file = path;
    const QString folder = QFileInfo(path).absolutePath();
    // The checks stop at the first match, so an unwritable folder wins over a damaged file.
    if (!QFileInfo(folder).isWritable()) {
        failure.what = QStringLiteral("The data folder cannot be written.");
        failure.file = folder;
    } else if (QFileInfo::exists(path) && isDamagedDatabase(path)) {
        failure.what = QStringLiteral("The clip database is damaged.");
        failure.damagedFile = true;
    } else if (QFileInfo::exists(path) && !QFileInfo(path).isWritable()) {
        failure.what = QStringLiteral("The clip database cannot be written.");
    }
    return failure;
}

bool isDamagedDatabase(const QString &path)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Opening can already report a non-database or corrupt file.
    bool damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
    sqlite3_stmt *check = nullptr;
    // quick_check(1) returns at most one row, which is "ok" when no problem is found; any other
    // text counts as damage.
    if (rc == SQLITE_OK && sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK) {
        rc = sqlite3_step(check);
        damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT
                  || (rc == SQLITE_ROW && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok") != 0);
    } else if (rc == SQLITE_OK) {
        const int code = sqlite3_errcode(db);
        damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    }
    sqlite3_finalize(check);
    sqlite3_close(db);
    return damaged;
}

QString moveDamagedFileAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString suffix = QStringLiteral(".damaged-") + stamp;
    // A taken name gets a counter: a second move within the same second gets .damaged-<stamp>-2,
    // then -3.
    for (int n = 2; QFileInfo::exists(path + suffix); ++n)
        suffix = QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    // The main file first: once it is gone, a fresh start never reads the old journal files.
    for (const QString &companion : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString from = path + companion;
        if (QFileInfo::exists(from) && !QFile::rename(from, path + suffix + companion))
            throw std::runtime_error(QStringLiteral("could not rename %1").arg(from).toStdString());
    }
    return path + suffix;
}
