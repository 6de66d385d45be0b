#include "cli/host_session.h"

#include "bridge/messenger.h"
#include "features/sync/icloud_sync_service.h"
#include "features/sync/sync_providers.h"

namespace {
HostSession *current = nullptr;
} // namespace

HostSession::HostSession(const copyloom::entries::CommandHost &host) : host_(host)
{
    current = this;
}

HostSession::~HostSession()
{
    // Sync notices the command started (a pin, a deletion) reach the server before it exits;
    // each request ends within the host's time-out.
    if (messenger_)
        QCoro::waitFor(ICloudSyncService::settled(messenger_.get()));
    channels_.reset(); // the host's handlers go before the messenger they are installed on
    if (current == this)
        current = nullptr;
}

void HostSession::routeStoreNotices(AppDatabase &database)
{
    if (current)
        routeStoreNoticesToSync(database, messenger());
}

bridge::Messenger *HostSession::messenger()
{
    if (!current)
        return nullptr;
    if (!current->messenger_) {
        current->messenger_ = std::make_unique<bridge::Messenger>();
        if (current->host_.installChannels)
            current->channels_ = current->host_.installChannels(current->messenger_.get());
    }
    return current->messenger_.get();
}
