#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// The PostgreSQL server a sync URL names, checked before any traffic. The URL is a
// "postgresql://" URI without a password. A server reached other than through a Unix socket or
// a loopback address must be spoken to over TLS with its certificate verified (sslmode
// verify-full); a URL asking for less is refused.
class SyncEndpoint
{
public:
    // caFile: the certificate authority to verify the server with (preference sync_ca_file).
    static SyncEndpoint fromUrl(const QString &url, const QString &caFile);

    bool isUsable() const { return error_.isEmpty(); }
    // Why the URL cannot be used, in plain words; never holds a secret.
    const QString &error() const { return error_; }
    // "user@host:port/database", for log lines.
    const QString &description() const { return description_; }
    // libpq connection keywords and values, the password added.
    std::vector<std::pair<QByteArray, QByteArray>> connectionParameters(const QString &password) const;

    // A host entry of a URL that keeps the traffic on this machine.
    static bool isLocalHost(const QString &host);

private:
    QString error_;
    QString description_;
    std::vector<std::pair<QByteArray, QByteArray>> parameters_;
};
