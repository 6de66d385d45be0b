/*
 * Holds the feedback dialog's fields and turns a submit into a FeedbackMail::open call. The
 * subject carries a "[Label] " prefix for the current type. setType swaps that prefix only while
 * the subject still starts with the old one, and submit counts the prefix alone as an empty
 * subject. format works on text handed in from QML and returns the new text and selection without
 * touching body_. send runs as a coroutine with busy_ set, and submit ignores calls while busy_ is
 * set.
 */
#include "features/shell/dashboard/feedback_form.h"

#include "features/shell/dashboard/feedback_mail.h"

#include <QPointer>
#include <QUrl>

namespace {

// This order gives the order of typeLabels(), and reset() takes the first entry.
const QStringList types{QStringLiteral("feature"), QStringLiteral("bug"), QStringLiteral("ux")};

QString prefixOf(const QString &type)
{
    return QLatin1Char('[') + FeedbackForm::typeLabel(type) + QStringLiteral("] ");
}

// Each line the selection touches gets the prefix unless it has it.
QString prefixLines(const QString &text, int start, int end, const QString &prefix, int &newEnd)
{
    // Goes back to the start of the line holding start: in "ab\ncd" with start 4, the newline at 2
    // gives from 3.
    const int from = start == 0 ? 0 : int(text.lastIndexOf(QLatin1Char('\n'), start - 1)) + 1;
    // For a non-empty selection the search begins one character early, so a selection ending just
    // after a newline leaves the next line alone. In "ab\ncd", selecting 0 to 3 finds the newline
    // at 2 and touches only "ab".
    int to = text.indexOf(QLatin1Char('\n'), std::max(end - (end > start ? 1 : 0), from));
    // With no newline after the selection, the lines run to the end of the text.
    if (to < 0)
        to = int(text.size());
    QStringList lines = text.mid(from, to - from).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // A line that already has the prefix is not given it twice; "numbers" puts "1. " on every
        // line.
        if (!line.startsWith(prefix))
            line.prepend(prefix);
    }
    const QString joined = lines.join(QLatin1Char('\n'));
    // Reports the end of the rewritten lines, where format() puts the caret.
    newEnd = from + int(joined.size());
    return text.left(from) + joined + text.mid(to);
}

} // namespace

FeedbackForm::FeedbackForm(QObject *parent) : QObject(parent)
{
    reset();
}

QString FeedbackForm::typeLabel(const QString &type)
{
    if (type == QLatin1String("bug"))
        return QStringLiteral("Bug");
    if (type == QLatin1String("ux"))
        return QStringLiteral("UX");
    // Any unknown type gets the "Feature" label.
    return QStringLiteral("Feature");
}

QStringList FeedbackForm::typeLabels() const
{
    QStringList labels;
    for (const QString &type : types)
        labels.append(typeLabel(type));
    return labels;
}

void FeedbackForm::setType(const QString &type)
{
    // Unknown types are ignored, and so is setting the current type again.
    if (!types.contains(type) || type == type_)
        return;
    const QString oldPrefix = prefixOf(type_);
    // A subject whose prefix the user changed keeps its text, and only the type changes.
    if (subject_.startsWith(oldPrefix))
        subject_ = prefixOf(type) + subject_.mid(oldPrefix.size());
    type_ = type;
    emit changed();
}

void FeedbackForm::setSubject(const QString &subject)
{
    if (subject == subject_)
        return;
    subject_ = subject;
    // Editing the subject or body clears a shown error; a change of address does not.
    error_.clear();
    emit changed();
}

void FeedbackForm::setBody(const QString &body)
{
    if (body == body_)
        return;
    body_ = body;
    error_.clear();
    emit changed();
}

void FeedbackForm::setAddress(const QString &address)
{
    if (address == address_)
        return;
    address_ = address;
    emit changed();
}

void FeedbackForm::reset()
{
    // address_ is kept, so a new message goes to the same address.
    type_ = types.first();
    subject_ = prefixOf(type_);
    body_.clear();
    attachments_.clear();
    error_.clear();
    emit changed();
}

QVariantMap FeedbackForm::format(const QString &action, const QString &text, int start, int end) const
{
    // Both ends are clamped to [0, text length], and end never falls below start.
    start = std::clamp(std::min(start, end), 0, int(text.size()));
    end = std::clamp(std::max(start, end), 0, int(text.size()));
    QString result = text;
    int newStart = start;
    int newEnd = end;
    if (action == QLatin1String("bold") || action == QLatin1String("italic")) {
        const QString mark = action == QLatin1String("bold") ? QStringLiteral("**") : QStringLiteral("_");
        // Wraps the selection so it stays on the same characters: "hi" selected 0 to 2 becomes
        // "**hi**" selected 2 to 4. An empty selection gets an empty pair with the caret between
        // the marks.
        result = text.left(start) + mark + text.mid(start, end - start) + mark + text.mid(end);
        newStart = start + int(mark.size());
        newEnd = end + int(mark.size());
    } else if (action == QLatin1String("bullets") || action == QLatin1String("numbers")) {
        result = prefixLines(text, start, end, action == QLatin1String("bullets") ? QStringLiteral("- ") : QStringLiteral("1. "),
                             newEnd);
        // List actions collapse the selection to the end of the changed lines.
        newStart = newEnd;
    }
    return {{QStringLiteral("text"), result}, {QStringLiteral("selectionStart"), newStart}, {QStringLiteral("selectionEnd"), newEnd}};
}

void FeedbackForm::addAttachments(const QVariantList &files)
{
    for (const QVariant &file : files) {
        const QUrl url = file.toUrl();
        const QString path = url.isLocalFile() ? url.toLocalFile() : file.toString();
        // Empty and already listed paths are skipped; changed() is emitted even when nothing was
        // added.
        if (!path.isEmpty() && !attachments_.contains(path))
            attachments_.append(path);
    }
    emit changed();
}

void FeedbackForm::removeAttachment(int index)
{
    if (index < 0 || index >= attachments_.size())
        return;
    attachments_.removeAt(index);
    emit changed();
}

void FeedbackForm::setError(const QString &error)
{
    error_ = error;
    emit changed();
}

void FeedbackForm::submit()
{
    if (busy_)
        return;
    // The type's prefix alone is no subject.
    const QString subject = subject_.startsWith(prefixOf(type_)) ? subject_.mid(prefixOf(type_).size()) : subject_;
    if (subject.trimmed().isEmpty() || body_.trimmed().isEmpty()) {
        setError(QStringLiteral("Subject and feedback are required."));
        return;
    }
    // submit returns while send() waits for the mail client.
    send();
}

QCoro::Task<> FeedbackForm::send()
{
    // The form may be destroyed while the mail client opens; self turns null then.
    QPointer<FeedbackForm> self(this);
    busy_ = true;
    error_.clear();
    emit changed();
    // The message and the task stand in statements of their own: GCC 12 destroys temporaries of a
    // co_await's operand twice.
    FeedbackMail::Message message{address_, subject_.trimmed(), body_, attachments_};
    auto opening = FeedbackMail::open(std::move(message));
    const auto failure = co_await std::move(opening);
    if (!self)
        co_return;
    // busy_ is cleared before setError(), whose changed() then reports both.
    busy_ = false;
    if (failure) {
        setError(QStringLiteral("Could not submit feedback. ") + *failure);
        co_return;
    }
    // On success the fields are kept; any clearing is left to whoever handles submitted().
    emit changed();
    emit submitted();
}
