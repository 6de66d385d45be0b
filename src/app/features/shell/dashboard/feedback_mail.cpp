/*
 * Checks the address, looks for xdg-email and runs it with the message as separate arguments. It
 * then waits for xdg-email to end or for openTimeoutMs to pass. A run that exits normally with
 * code 0, or is still running at the timeout, counts as the mail client taking the message. A
 * failed start, a crash or a non-zero exit becomes an error text, with xdg-email's output added
 * when it printed any.
 */
#include "features/shell/dashboard/feedback_mail.h"

#include "features/security/completion.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace FeedbackMail {

namespace {

const QString program = QStringLiteral("xdg-email");

// A plain address: it goes after the options, where a leading "-" would read as one.
bool isPlainAddress(const QString &address)
{
    static const QRegularExpression plain(QStringLiteral(R"(^[^\s@<>,;:"'\-][^\s@<>,;:"']*@[^\s@<>,;:"']+$)"));
    return plain.match(address).hasMatch();
}

} // namespace

QStringList arguments(const Message &message)
{
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject, QStringLiteral("--body"),
                     message.body};
    for (const QString &file : message.attachments)
        args << QStringLiteral("--attach") << file;
    // The address comes after every option.
    if (!message.address.isEmpty())
        args << message.address;
    return args;
}

QCoro::Task<std::optional<QString>> open(Message message)
{
    // The address is trimmed both for the check and for the command line.
    message.address = message.address.trimmed();
    if (!message.address.isEmpty() && !isPlainAddress(message.address))
        co_return QStringLiteral("The feedback address \"%1\" is not an email address.").arg(message.address);
    // findExecutable() searches the PATH; an empty result means xdg-email is not installed.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        co_return QStringLiteral("xdg-email was not found. Install xdg-utils to send feedback by email.");

    // Owned by itself: a mail client that stays in front of xdg-email outlives this call.
    auto *process = new QProcess;
    process->setProgram(path);
    process->setArguments(arguments(message));
    process->setProcessChannelMode(QProcess::MergedChannels);
    // true: it ended (or never started); false: still running when the time was up.
    auto ended = Completion<bool>::make();
    QObject::connect(process, &QProcess::finished, process, [ended] { ended->complete(true); });
    QObject::connect(process, &QProcess::errorOccurred, process, [ended](QProcess::ProcessError error) {
        // Only a failed start ends the wait here; other errors are left to finished or to the
        // timer.
        if (error == QProcess::FailedToStart)
            ended->complete(true);
    });
    // The timer is parented to the process, so it goes when the process is deleted.
    QTimer::singleShot(openTimeoutMs, process, [ended] { ended->complete(false); });
    process->start();
    const bool hasEnded = co_await ended->wait();
    if (!hasEnded) {
        // Still running: the process is left alone and deletes itself once it finishes.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return std::nullopt;
    }
    // deleteLater() defers the deletion, so the reads below still use a live object.
    process->deleteLater();
    if (process->error() == QProcess::FailedToStart)
        co_return QStringLiteral("xdg-email could not be started: %1").arg(process->errorString());
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
        // MergedChannels puts stdout and stderr into this one read.
        const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
        co_return QStringLiteral("The mail client could not be opened (xdg-email exited with %1)%2")
            .arg(process->exitCode())
            .arg(output.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + output);
    }
    co_return std::nullopt;
}

} // namespace FeedbackMail
