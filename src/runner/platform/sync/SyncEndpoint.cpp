/*
 * Checks a PostgreSQL sync URL before any connection is made and turns it into libpq keyword/value
 * pairs. fromUrl refuses URLs that are empty, not a postgres URI, hold a password or name a
 * service, and lets libpq parse the rest. It then decides from host or hostaddr, with PGHOST and
 * PGHOSTADDR as fallbacks, whether the server is on this machine, and forces sslmode=verify-full
 * for one that is not. A refused endpoint carries only its error; connectionParameters later adds
 * the password and a default application name to a copy of the stored pairs.
 */
#include "platform/sync/SyncEndpoint.h"

#include <QHostAddress>
#include <QUrl>

#include <libpq-fe.h>

#include <cstdlib>

namespace {


QString environment(const char *name)
{
    // For an unset variable getenv returns null, which becomes an empty string here.
    return QString::fromLocal8Bit(std::getenv(name));
}

// Every entry of a comma-separated host list keeps the traffic on this machine.
bool allLocal(const QString &list, bool addresses)
{
    // An empty list splits into one empty entry: as a host that counts as the default local
    // socket, while as an address it is not loopback, so an empty hostaddr list would be remote.
    const QStringList entries = list.split(QLatin1Char(','));
    for (const QString &entry : entries) {
        const QString host = entry.trimmed();
        // With addresses set, only numeric loopback addresses count; socket paths and the name
        // localhost are not accepted there.
        if (addresses ? !QHostAddress(host).isLoopback() : !SyncEndpoint::isLocalHost(host))
            return false;
    }
    return true;
}

} // namespace

bool SyncEndpoint::isLocalHost(const QString &host)
{
    // Empty means libpq's default Unix socket; a leading slash is a socket directory and a leading
    // @ an abstract socket, and none of these leave the machine.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@')))
        return true; // the default socket, a socket folder, an abstract socket
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QString literal = host;
    // Bracketed IPv6 literals such as [::1] are unwrapped so that QHostAddress can parse them.
    if (literal.startsWith(QLatin1Char('[')) && literal.endsWith(QLatin1Char(']')))
        literal = literal.mid(1, literal.size() - 2);
    const QHostAddress address(literal);
    // Any DNS name other than localhost parses as a null address and counts as remote, even if it
    // resolves to this machine.
    return !address.isNull() && address.isLoopback();
}

SyncEndpoint SyncEndpoint::fromUrl(const QString &url, const QString &caFile)
{
    SyncEndpoint endpoint;
    // Each refusal records its reason and drops any pairs collected so far, so a refused endpoint
    // never carries connection parameters.
    auto refuse = [&endpoint](QString reason) {
        endpoint.error_ = std::move(reason);
        endpoint.parameters_.clear();
        return endpoint;
    };
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("no sync URL is set"));
    if (!trimmed.startsWith(QLatin1String("postgresql://")) && !trimmed.startsWith(QLatin1String("postgres://")))
        return refuse(QStringLiteral("the sync URL must begin with postgresql://"));
    // A password is refused both in the URI's user part and as a password= parameter in any letter
    // case.
    if (!QUrl(trimmed).password().isEmpty() || trimmed.contains(QLatin1String("password="), Qt::CaseInsensitive))
        return refuse(QStringLiteral("the sync URL must not hold a password; it is kept in the secret store"));

    char *parseError = nullptr;
    // PQconninfoParse yields every libpq keyword, with val null where unset; its error text, if
    // any, is freed with PQfreemem.
    PQconninfoOption *options = PQconninfoParse(trimmed.toUtf8().constData(), &parseError);
    if (!options) {
        const QString why = parseError ? QString::fromUtf8(parseError).trimmed() : QStringLiteral("out of memory");
        PQfreemem(parseError);
        return refuse(QStringLiteral("the sync URL cannot be read: ") + why);
    }
    QString host, hostaddr, sslmode, user, dbname, port, service;
    // The option array ends at an entry whose keyword is null.
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QByteArray keyword(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (keyword == "host")
            host = value;
        else if (keyword == "hostaddr")
            hostaddr = value;
        else if (keyword == "sslmode")
            sslmode = value;
        else if (keyword == "user")
            user = value;
        else if (keyword == "dbname")
            dbname = value;
        else if (keyword == "port")
            port = value;
        else if (keyword == "service")
            service = value;
        // password, sslrootcert and sslmode are kept out of the copied pairs: the password comes
        // only through connectionParameters, the CA file from caFile, and sslmode is added back
        // below once locality is decided.
        if (keyword != "password" && keyword != "sslrootcert" && keyword != "sslmode")
            endpoint.parameters_.emplace_back(keyword, o->val);
    }
    PQconninfoFree(options);

    if (!service.isEmpty())
        return refuse(QStringLiteral("the sync URL must name its server itself, not a service"));
    // libpq takes the server from the environment when the URL names none.
    if (host.isEmpty())
        host = environment("PGHOST");
    if (hostaddr.isEmpty())
        hostaddr = environment("PGHOSTADDR");
    // hostaddr takes precedence when set, so a remote host name with a loopback hostaddr counts as
    // local.
    const bool local = hostaddr.isEmpty() ? allLocal(host, false) : allLocal(hostaddr, true);
    if (local) {
        if (!sslmode.isEmpty())
            endpoint.parameters_.emplace_back("sslmode", sslmode.toUtf8());
    } else {
        // A remote server allows only an absent sslmode or verify-full; for example,
        // sslmode=require is refused, while no sslmode becomes verify-full.
        if (!sslmode.isEmpty() && sslmode != QLatin1String("verify-full"))
            return refuse(QStringLiteral("the sync server %1 is not on this computer, so the connection must be "
                                         "encrypted and the server's certificate verified (sslmode=verify-full); "
                                         "the URL asks for sslmode=%2")
                              .arg(host.isEmpty() ? hostaddr : host, sslmode));
        endpoint.parameters_.emplace_back("sslmode", "verify-full");
    }
    if (!caFile.isEmpty())
        endpoint.parameters_.emplace_back("sslrootcert", caFile.toUtf8());
    // Added after the URL's own pairs.
    endpoint.parameters_.emplace_back("connect_timeout", "10");
    // Used only for log lines: $USER stands in for a missing user and "local socket" for a missing
    // host; for example, user sync, host db, port 5433 and database clips give sync@db:5433/clips.
    endpoint.description_ = QStringLiteral("%1@%2%3/%4")
                                .arg(user.isEmpty() ? environment("USER") : user,
                                     host.isEmpty() ? QStringLiteral("local socket") : host,
                                     port.isEmpty() ? QString() : QLatin1Char(':') + port, dbname);
    return endpoint;
}

std::vector<std::pair<QByteArray, QByteArray>> SyncEndpoint::connectionParameters(const QString &password) const
{
    // Works on a copy, so the stored pairs never hold the password.
    auto parameters = parameters_;
    if (!password.isEmpty())
        parameters.emplace_back("password", password.toUtf8());
    // application_name is added only when the URL did not set one.
    bool named = false;
    for (const auto &[keyword, value] : parameters)
        named = named || keyword == "application_name";
    if (!named)
        parameters.emplace_back("application_name", "copyloom");
    return parameters;
}
