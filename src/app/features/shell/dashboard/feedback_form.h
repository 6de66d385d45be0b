#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

// The feedback dialog's state and rules: the type and the subject prefix that follows it, the
// body's formatting buttons, the chosen files, and a submit that checks the fields and hands the
// message to the user's mail client (FeedbackMail), addressed to `address`.
class FeedbackForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
    Q_PROPERTY(QStringList typeLabels READ typeLabels CONSTANT)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY changed)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY changed)
    Q_PROPERTY(QStringList attachments READ attachments NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
public:
    explicit FeedbackForm(QObject *parent = nullptr);

    // "feature", "bug" or "ux"; the subject's "[Label] " prefix follows a change while it is there.
    QString type() const { return type_; }
    void setType(const QString &type);
    static QString typeLabel(const QString &type);
    QStringList typeLabels() const;
    QString subject() const { return subject_; }
    void setSubject(const QString &subject);
    QString body() const { return body_; }
    void setBody(const QString &body);
    QStringList attachments() const { return attachments_; }
    QString error() const { return error_; }
    bool busy() const { return busy_; }
    QString address() const { return address_; }
    void setAddress(const QString &address);

    // Back to a new message of the first type, its prefix in the subject.
    Q_INVOKABLE void reset();
    // "bold", "italic", "bullets" or "numbers" applied to the body's selection [start, end):
    // {text, selectionStart, selectionEnd}. The body itself is not changed.
    Q_INVOKABLE QVariantMap format(const QString &action, const QString &text, int start, int end) const;
    // Local files (file:// URLs from the file chooser or paths); each once.
    Q_INVOKABLE void addAttachments(const QVariantList &files);
    Q_INVOKABLE void removeAttachment(int index);
    // Checks the fields and opens the mail client; submitted() when it took the message.
    Q_INVOKABLE void submit();

signals:
    void changed();
    void submitted();

private:
    QCoro::Task<> send();
    void setError(const QString &error);

    QString type_ = QStringLiteral("feature");
    QString subject_;
    QString body_;
    QStringList attachments_;
    QString error_;
    bool busy_ = false;
    QString address_;
};
