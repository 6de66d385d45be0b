#include "cli/host_session.h"

#include "bridge/messenger.h"

namespace {
HostSession *current = nullptr;
} // namespace

HostSession::HostSession(const copyloom::entries::CommandHost &host) : host_(host)
{
    current = this;
}

HostSession::~HostSession()
{
    channels_.reset(); // the host's handlers go before the messenger they are installed on
    if (current == this)
        current = nullptr;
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
