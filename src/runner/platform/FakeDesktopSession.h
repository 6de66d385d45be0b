#pragma once

#include "platform/DesktopSession.h"

// A desktop session whose answers a test sets.
class FakeDesktopSession : public DesktopSession
{
public:
    WindowApplication active;
    QStringList running;
    bool hasOwner = true;

    WindowApplication activeApplication() override { return active; }
    QStringList runningApplications() override { return running; }
    bool clipboardHasOwner() override { return hasOwner; }
};
