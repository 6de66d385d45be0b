#pragma once

#include "platform/DesktopSession.h"

// A desktop session whose answers a test sets.
class FakeDesktopSession : public DesktopSession
{
public:
    WindowApplication active;
    QStringList running;

    WindowApplication activeApplication() override { return active; }
    QStringList runningApplications() override { return running; }
};
