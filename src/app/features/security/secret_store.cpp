/*
 * Runs QtKeychain read, write and delete jobs as coroutines bounded by a time limit. run connects
 * the job's finished signal and a single-shot timer to one shared Completion, and both try to
 * complete it. read, write and remove each build a job for the store's service and key, await run,
 * and then act on the outcome. A missing entry gives nothing or counts as success; any other error
 * or a timeout throws a SecretStoreError that names the operation, the key and the reason.
 */
#include "features/security/secret_store.h"

#include "features/security/completion.h"

#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

struct JobOutcome
{
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
    bool timedOut = false;
};

// Starts the job and waits for it, at most timeLimit. The job deletes itself when it ends, even
// after the wait has given up on it.
QCoro::Task<JobOutcome> run(QKeychain::Job *job, std::chrono::milliseconds timeLimit)
{
    auto outcome = Completion<JobOutcome>::make();
    // The job is the context object, so this slot goes away with the job. Text is copied only from
    // a read job that finished without error.
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome](QKeychain::Job *finished) {
        JobOutcome result{finished->error(), finished->errorString(), {}, false};
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished); read && result.error == QKeychain::NoError)
            result.text = read->textData();
        outcome->complete(std::move(result));
    });
    // The timer is parented to the application rather than the job, so it still fires when the job
    // never finishes. The timed-out outcome keeps the default NoError code.
    QTimer::singleShot(timeLimit, QCoreApplication::instance(), [outcome] { outcome->complete(JobOutcome{.timedOut = true}); });
    // Auto-delete lets the job free itself once it ends. Nothing here owns it, and a job the
    // timeout gave up on is still freed when it finishes.
    job->setAutoDelete(true);
    job->start();
    co_return co_await outcome->wait();
}

SecretStoreError failure(const char *operation, const QString &key, const JobOutcome &outcome)
{
    // Example: a timed-out read of key k gives "Reading k: the secret store did not answer in
    // time".
    const QString why = outcome.timedOut ? QStringLiteral("the secret store did not answer in time") : outcome.errorText;
    return SecretStoreError(QStringLiteral("%1 %2: %3").arg(QLatin1String(operation), key, why).toStdString());
}

} // namespace

SecretStore::SecretStore(QString service, std::chrono::milliseconds timeLimit)
    : service_(std::move(service)), timeLimit_(timeLimit)
{
}

QCoro::Task<std::optional<QString>> SecretStore::read(QString key) const
{
    auto *job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    const JobOutcome outcome = co_await run(job, timeLimit_);
    // A missing item is treated as an answer and gives no value, not an error.
    if (!outcome.timedOut && outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.timedOut || outcome.error != QKeychain::NoError)
        throw failure("Reading", key, outcome);
    co_return outcome.text;
}

QCoro::Task<> SecretStore::write(QString key, QString value) const
{
    auto *job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(value);
    const JobOutcome outcome = co_await run(job, timeLimit_);
    if (outcome.timedOut || outcome.error != QKeychain::NoError)
        throw failure("Writing", key, outcome);
}

QCoro::Task<> SecretStore::remove(QString key) const
{
    auto *job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    const JobOutcome outcome = co_await run(job, timeLimit_);
    // Deleting an item that is already absent counts as success.
    if (!outcome.timedOut && outcome.error == QKeychain::EntryNotFound)
        co_return;
    if (outcome.timedOut || outcome.error != QKeychain::NoError)
        throw failure("Removing", key, outcome);
}
