#pragma once

#include "features/security/completion.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <memory>

// A screen's side of the PIN gates: the gate asks, the screen shows the authentication dialog and
// answers when it closes. Each question has its own id, so two gated actions ask twice. When the
// screen goes away (this object is destroyed) every open question is answered "cancelled".
class AuthPrompter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
public:
    enum class Outcome { authenticated, cancelled, forgotPin };
    Q_ENUM(Outcome)

    using QObject::QObject;
    ~AuthPrompter() override;

    // Emits pinRequested and answers with what the screen says.
    QCoro::Task<Outcome> askForPin();
    int pendingCount() const { return int(pending_.size()); }

    // The screen's answer to pinRequested(requestId); a second answer to one question is ignored.
    Q_INVOKABLE void answer(int requestId, AuthPrompter::Outcome outcome);

    // Emits pinResetRequested and returns once the screen calls endPinReset() or goes away. A
    // second call while a reset runs waits for the same one.
    QCoro::Task<> runPinReset();
    // The reset flow the screen showed has ended, however it ended.
    Q_INVOKABLE void endPinReset();

signals:
    // Show the authentication dialog and call answer(requestId, ...) when it closes.
    void pinRequested(int requestId);
    // "Forgot PIN?" closed a dialog: start the PIN reset flow.
    void pinResetRequested();
    void pendingCountChanged();

private:
    QHash<int, std::shared_ptr<Completion<Outcome>>> pending_;
    std::shared_ptr<Completion<bool>> reset_;
    int nextId_ = 1;
};
