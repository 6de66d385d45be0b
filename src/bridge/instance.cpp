#include "bridge/instance.h"

#include <QCryptographicHash>
#include <QProcessEnvironment>

#include <unistd.h>

namespace bridge {

QString instanceSocketName()
{
    // Per user and per home folder, so that test sessions with their own HOME never meet the
    // user's running instance.
    const auto env = QProcessEnvironment::systemEnvironment();
    const QByteArray home = env.value(QStringLiteral("HOME")).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(12);
    return QStringLiteral("copyloom-%1-%2").arg(getuid()).arg(QString::fromLatin1(digest));
}

} // namespace bridge
