/*
 * Checks the login password of the user this process runs as through PAM. authenticate turns the
 * password into a SecretBytes buffer, refuses the try while a wait is running, and otherwise hands
 * the buffer to check on a worker thread. check drives PAM, whose conversation callback answers
 * each password prompt from that buffer. The PAM code then decides the result and updates the
 * failure count and retry time, which live only in this object.
 */
#include "features/security/device_owner_auth.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QtConcurrent>

#include <security/pam_appl.h>

#include <cstdlib>
#include <memory>
#include <vector>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// The password as PAM takes it: one buffer, NUL-terminated, wiped when the last holder lets go.
class SecretBytes
{
public:
    // Copies the UTF-8 bytes plus a closing NUL, then zeroes both the temporary UTF-8 array and
    // the caller's string, so this buffer is the only copy left.
    explicit SecretBytes(QString &text)
    {
        QByteArray utf8 = text.toUtf8();
        bytes_.assign(utf8.cbegin(), utf8.cend());
        bytes_.push_back('\0');
        explicit_bzero(utf8.data(), size_t(utf8.size()));
        text.fill(QChar(0));
        text.clear();
    }
    ~SecretBytes() { explicit_bzero(bytes_.data(), bytes_.size()); }
    // Copying is deleted so exactly one buffer holds the bytes; holders share it through a shared
    // pointer.
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    char *data() { return bytes_.data(); }

private:
    std::vector<char> bytes_;
};

struct PamOutcome
{
    int code = PAM_SYSTEM_ERR;
    QString message;
};

// Answers every hidden prompt with the password; shows nothing else.
int conversation(int count, const pam_message **messages, pam_response **responses, void *password)
{
    if (count <= 0)
        return PAM_CONV_ERR;
    // calloc zeroes the replies, so messages that are not prompts are left with a null response.
    auto *replies = static_cast<pam_response *>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!replies)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        if (messages[i]->msg_style != PAM_PROMPT_ECHO_OFF && messages[i]->msg_style != PAM_PROMPT_ECHO_ON)
            continue;
        replies[i].resp = strdup(static_cast<const char *>(password));
        if (!replies[i].resp) {
            // When a copy cannot be made, the replies already made are wiped and freed before
            // giving up.
            for (int j = 0; j < i; ++j) {
                if (replies[j].resp) {
                    explicit_bzero(replies[j].resp, std::strlen(replies[j].resp));
                    std::free(replies[j].resp);
                }
            }
            std::free(replies);
            return PAM_BUF_ERR;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

// Runs on a worker thread.
PamOutcome check(QString service, QString user, std::shared_ptr<SecretBytes> password)
{
    pam_conv conv{&conversation, password->data()};
    pam_handle_t *handle = nullptr;
    PamOutcome outcome;
    outcome.code = pam_start(service.toUtf8().constData(), user.toUtf8().constData(), &conv, &handle);
    if (outcome.code == PAM_SUCCESS) {
        outcome.code = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
        // The account check runs only after the password passed; the last code decides the outcome
        // and its message.
        if (outcome.code == PAM_SUCCESS)
            outcome.code = pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
        outcome.message = QString::fromUtf8(pam_strerror(handle, outcome.code));
    }
    // pam_end gets the final code; the message stays empty when pam_start failed.
    if (handle)
        pam_end(handle, outcome.code);
    return outcome;
}

} // namespace

DeviceOwnerAuth::DeviceOwnerAuth(QString service, Clock now) : service_(std::move(service)), now_(std::move(now)) {}

QString DeviceOwnerAuth::currentUser()
{
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return {};
}

qint64 DeviceOwnerAuth::now() const
{
    return now_ ? now_() : QDateTime::currentMSecsSinceEpoch();
}

QCoro::Task<DeviceOwnerAuth::Result> DeviceOwnerAuth::authenticate(QString &password)
{
    // The caller's password is wiped here, before the wait check, so it is gone even when the try
    // is refused.
    auto secret = std::make_shared<SecretBytes>(password);
    // Rounds up: 29,001 ms left gives 30 s.
    if (const qint64 left = retryAtMs_ - now(); left > 0)
        co_return Result{Result::Kind::tooManyAttempts, int((left + 999) / 1000), {}};
    // The buffer moves into the worker call, so this coroutine keeps no pointer to it.
    const PamOutcome outcome = co_await QtConcurrent::run(&check, service_, currentUser(), std::move(secret));

    switch (outcome.code) {
    case PAM_SUCCESS:
        failures_ = 0;
        retryAtMs_ = 0;
        co_return Result{Result::Kind::proved, 0, {}};
    // Only these codes count as wrong passwords; any other code is reported as unavailable and
    // leaves the count alone.
    case PAM_AUTH_ERR:
    case PAM_USER_UNKNOWN:
    case PAM_MAXTRIES:
    case PAM_PERM_DENIED:
    case PAM_ACCT_EXPIRED:
    case PAM_NEW_AUTHTOK_REQD:
        // The third wrong password in a row starts a 30 s wait and restarts the count, so after
        // the wait another three tries are free.
        if (++failures_ >= freeTries) {
            failures_ = 0;
            retryAtMs_ = now() + waitMs;
            co_return Result{Result::Kind::tooManyAttempts, int(waitMs / 1000), {}};
        }
        co_return Result{Result::Kind::wrongPassword, 0, {}};
    default:
        co_return Result{Result::Kind::unavailable, 0, outcome.message};
    }
}
