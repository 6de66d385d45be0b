/*
 * Reads the sync password and then the sync passphrase from the platform keychain through
 * QtKeychain, one asynchronous job after the other, and hands both to a single callback. Each read
 * races a timer, so a keychain that never answers still ends in an error rather than leaving
 * callers waiting.
 */
#include "platform/sync/SyncSecrets.h"

#include "bridge/wire_names.h"

#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// One secret: its text, nothing when absent, or the store's error. A store that does not answer
// within the time limit (a locked keyring whose prompt nobody answers) counts as an error, so
// sync requests waiting for the secrets get their answer.
void readOne(QObject *context, const QString &key, std::function<void(std::optional<QString>, QString)> finish)
{
    // The shared flag lets finish run once: whichever of the timer and the job comes first wins,
    // and the later one is ignored.
    auto answered = std::make_shared<bool>(false);
    auto done = [answered, finish = std::move(finish)](std::optional<QString> value, QString error) {
        if (!std::exchange(*answered, true))
            finish(std::move(value), std::move(error));
    };
    // The timer and the job's handler are both tied to context, so neither fires after context is
    // destroyed.
    QTimer::singleShot(SyncSecrets::timeLimit, context, [done] {
        done(std::nullopt, QStringLiteral("the secret store did not answer in time"));
    });
    auto *job = new QKeychain::ReadPasswordJob(QString::fromLatin1(SyncSecrets::service));
    // The job deletes itself once it has finished, even when the timer answered first.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    // An absent entry is not an error: it gives no value and an empty error, which read turns into
    // an empty string.
    QObject::connect(job, &QKeychain::Job::finished, context, [done = std::move(done)](QKeychain::Job *finished) {
        auto *reader = static_cast<QKeychain::ReadPasswordJob *>(finished);
        if (reader->error() == QKeychain::NoError)
            done(reader->textData(), {});
        else if (reader->error() == QKeychain::EntryNotFound)
            done(std::nullopt, {});
        else
            done(std::nullopt, reader->errorString());
    });
    job->start();
}

} // namespace

void SyncSecrets::read(QObject *context, std::function<void(Values)> done)
{
    // Shared by the two nested callbacks, so the password's result lives until the passphrase read
    // ends.
    auto values = std::make_shared<Values>();
    readOne(context, bridge::SecretKeys::syncPassword,
            [context, values, done = std::move(done)](std::optional<QString> password, QString error) mutable {
                values->password = password.value_or(QString());
                values->error = error;
                // The passphrase is read even after a failed password read, so done always gets
                // both fields.
                readOne(context, bridge::SecretKeys::syncPassphrase,
                        [values, done = std::move(done)](std::optional<QString> passphrase, QString error) {
                            values->passphrase = passphrase.value_or(QString());
                            // The first error wins: a password error is kept over a later
                            // passphrase error.
                            if (values->error.isEmpty())
                                values->error = error;
                            done(std::move(*values));
                        });
            });
}
