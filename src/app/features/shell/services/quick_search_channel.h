#pragma once

#include "bridge/messenger.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

struct Hotkey;

// Calls to the host's quick-search feature ("com.snipwell/quicksearch"); one per engine.
class QuickSearchChannel
{
public:
    explicit QuickSearchChannel(bridge::Messenger *messenger) : messenger_(messenger) {}

    QCoro::Task<> enable();
    QCoro::Task<> disable();
    QCoro::Task<> setHotkey(const Hotkey &hotkey);
    // False when the host gives no answer or a non-bool one.
    QCoro::Task<bool> checkAccessibility();
    QCoro::Task<> openAccessibilitySettings();
    QCoro::Task<bool> pasteText(QString text);
    QCoro::Task<bool> pasteImage(QString path);
    QCoro::Task<> dismissOverlay();

private:
    QPointer<bridge::Messenger> messenger_;
};
