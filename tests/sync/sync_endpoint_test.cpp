#include "platform/sync/SyncEndpoint.h"

#include <gtest/gtest.h>

namespace {

QByteArray parameter(const SyncEndpoint &endpoint, const QByteArray &keyword)
{
    QByteArray found;
    for (const auto &[k, v] : endpoint.connectionParameters(QStringLiteral("pw")))
        if (k == keyword)
            found = v;
    return found;
}

struct EndpointCase
{
    const char *url;
    bool usable;
    const char *sslmode; // what the connection uses; "" when left to libpq
    const char *why;
};

TEST(SyncEndpoint, OnlyTrafficThatStaysOnThisComputerMayGoWithoutVerifiedTls)
{
    const EndpointCase cases[] = {
        {"postgresql://me@/clips?host=/run/pg", true, "", "a socket folder stays local"},
        {"postgresql://me@localhost/clips", true, "", "localhost is loopback"},
        {"postgresql://me@127.0.0.5:6000/clips?sslmode=disable", true, "disable", "the whole 127/8 range is loopback"},
        {"postgresql://me@[::1]/clips", true, "", "IPv6 loopback"},
        {"postgresql://me@db.example.com/clips", true, "verify-full", "a remote host without sslmode gets verify-full"},
        {"postgresql://me@db.example.com/clips?sslmode=verify-full", true, "verify-full", "asked for verify-full"},
        {"postgresql://me@db.example.com/clips?sslmode=require", false, "", "TLS without verification is refused"},
        {"postgresql://me@db.example.com/clips?sslmode=disable", false, "", "no TLS is refused"},
        {"postgresql://me@10.1.2.3/clips?sslmode=prefer", false, "", "a private address is still remote"},
        {"postgresql://me@localhost,db.example.com/clips?sslmode=disable", false, "",
         "every host of a list must be local"},
        {"postgresql://me@localhost/clips?hostaddr=192.0.2.7&sslmode=disable", false, "",
         "hostaddr is where libpq really connects"},
        {"postgresql://me@localhost/clips?service=work", false, "", "a service file could point anywhere"},
        {"mysql://me@localhost/clips", false, "", "not a PostgreSQL URI"},
        {"", false, "", "sync off"},
    };
    for (const auto &c : cases) {
        const SyncEndpoint endpoint = SyncEndpoint::fromUrl(QString::fromUtf8(c.url), {});
        EXPECT_EQ(endpoint.isUsable(), c.usable) << c.why << ": " << qPrintable(endpoint.error());
        if (c.usable)
            EXPECT_EQ(parameter(endpoint, "sslmode"), QByteArray(c.sslmode)) << c.why;
        else
            EXPECT_FALSE(endpoint.error().isEmpty()) << c.why;
    }
}

TEST(SyncEndpoint, APasswordInTheUrlIsRefusedWithoutRepeatingIt)
{
    for (const char *url : {"postgresql://me:hunter22@localhost/clips", "postgresql://me@localhost/clips?password=hunter22"}) {
        const SyncEndpoint endpoint = SyncEndpoint::fromUrl(QString::fromUtf8(url), {});
        EXPECT_FALSE(endpoint.isUsable()) << url;
        EXPECT_FALSE(endpoint.error().contains(QLatin1String("hunter22"))) << qPrintable(endpoint.error());
    }
}

TEST(SyncEndpoint, TheCaFileAndPasswordReachTheConnectionButNotTheDescription)
{
    const SyncEndpoint endpoint =
        SyncEndpoint::fromUrl(QStringLiteral("postgresql://me@db.example.com:6432/clips"), QStringLiteral("/etc/ca.pem"));
    ASSERT_TRUE(endpoint.isUsable());
    EXPECT_EQ(parameter(endpoint, "sslrootcert"), "/etc/ca.pem");
    EXPECT_EQ(parameter(endpoint, "password"), "pw");
    EXPECT_EQ(parameter(endpoint, "connect_timeout"), "10");
    EXPECT_EQ(endpoint.description(), QStringLiteral("me@db.example.com:6432/clips"));
}

} // namespace
