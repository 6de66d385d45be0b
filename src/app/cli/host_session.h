#pragma once

#include "bridge/entries.h"

#include <memory>

class AppDatabase;

namespace bridge {
class Messenger;
}

// The host's channels a headless command may call (the cloud record store), on a messenger of
// its own. One session lives while a command runs; commands reach it through the static calls.
// It ends once the sync operations started through it have ended.
class HostSession
{
public:
    explicit HostSession(const copyloom::entries::CommandHost &host);
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    // The running command's messenger, its host channels installed on first use; null outside a command.
    static bridge::Messenger *messenger();
    // The store's trash and pin notices go to sync, as the app's do; nothing outside a command.
    static void routeStoreNotices(AppDatabase &database);

private:
    copyloom::entries::CommandHost host_;
    std::unique_ptr<bridge::Messenger> messenger_;
    std::shared_ptr<void> channels_;
};
