#pragma once

#include <QString>

#include <optional>

namespace bridge {

// Care of the preferences file that both halves take before they write it: the folder is made
// 0700 and the file 0600 (looser modes are tightened), so no other user reads the settings.
void securePreferencesFile(const QString &path);

// How many lines of the file an INI reader cannot take: neither blank, a ";" comment, a [section]
// nor key=value, or not UTF-8. A rewrite drops them.
int unreadablePreferenceLines(const QString &path);

// Before a rewrite: when the file has unreadable lines, copies it beside itself
// ("copyloom.ini.bak", or ".bak.2" and on when taken) and returns the copy's path. Throws
// std::runtime_error when the copy cannot be made: the rewrite must not go ahead then.
std::optional<QString> backUpUnreadablePreferences(const QString &path);

} // namespace bridge
