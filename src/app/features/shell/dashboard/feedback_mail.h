#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// Hands a message to the user's mail client through xdg-email: the composer opens with the
// subject, the body and the files attached, addressed to `address` when one is given. Nothing is
// sent without the user.
namespace FeedbackMail {

// How long xdg-email may take before the mail client counts as opened (some stay in front of it
// until the composer closes).
inline constexpr int openTimeoutMs = 15000;

struct Message
{
    QString address;
    QString subject;
    QString body;
    QStringList attachments;
};

// xdg-email's arguments: options, then the address; no shell ever reads them.
QStringList arguments(const Message &message);

// Nothing when the mail client took the message, else why not.
QCoro::Task<std::optional<QString>> open(Message message);

} // namespace FeedbackMail
