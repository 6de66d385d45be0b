#pragma once

#include "features/security/dialog_model.h"
#include "features/security/pin_entry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class AuthNotifier;

// The PIN set-up and change dialog. Steps: 0 verify the current PIN (only when one is set),
// 1 enter the new PIN, 2 confirm it. The fourth digit submits. A save that fails or takes longer
// than the save limit shows "Failed to save PIN. Please try again." and starts over at step 1.
class PinSetupModel : public DialogModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(PinEntry *entry READ entry CONSTANT)
    Q_PROPERTY(bool hasPin READ hasPin WRITE setHasPin NOTIFY stepChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY stepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY stepChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY stepChanged)
public:
    static constexpr auto defaultSaveLimit = std::chrono::milliseconds(10000);

    // Made in QML: uses the security context of its engine; hasPin is set before the first entry.
    explicit PinSetupModel(QObject *parent = nullptr);
    // hasPin: start by verifying the current PIN (step 0); else start at step 1.
    PinSetupModel(AuthNotifier &auth, bool hasPin, std::chrono::milliseconds saveLimit = defaultSaveLimit,
                  QObject *parent = nullptr);

    bool hasPin() const { return hasPin_; }
    // Starts over at the first step of the flow it chooses.
    void setHasPin(bool hasPin);

    PinEntry *entry() { return &entry_; }
    int step() const { return step_; }
    // The position among the step dots.
    int stepIndex() const { return hasPin_ ? step_ : step_ - 1; }
    int stepCount() const { return hasPin_ ? 3 : 2; }
    QString title() const;
    QString hint() const;

    // Every change of the field; ignored while a check or a save runs.
    Q_INVOKABLE void edit(const QString &typed);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void saved();
    void stepChanged();

private:
    QCoro::Task<> submit(QString pin);
    QCoro::Task<> save(QString pin);
    void setStep(int step);

    QPointer<AuthNotifier> auth_;
    bool hasPin_ = false;
    std::chrono::milliseconds saveLimit_ = defaultSaveLimit;
    PinEntry entry_;
    int step_ = 1;
    QString firstEntry_;
};
