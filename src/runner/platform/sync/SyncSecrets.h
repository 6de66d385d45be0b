#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The sync password and passphrase in the user's secret store (service "copyloom"), read
// without blocking: the answer comes later on the calling thread's event loop.
namespace SyncSecrets {

inline constexpr char service[] = "copyloom";
// Generous: the read runs in the background, and a busy session's keyring can be slow to answer
// the first time; a locked one whose prompt nobody answers must still end.
inline constexpr std::chrono::milliseconds timeLimit{20000};

struct Values
{
    QString password;   // empty when none is stored (a server may need none)
    QString passphrase; // empty when none is stored
    QString error;      // the secret store could not be read
};

// Reads both secrets; done is called once, unless context is destroyed first.
void read(QObject *context, std::function<void(Values)> done);

} // namespace SyncSecrets
