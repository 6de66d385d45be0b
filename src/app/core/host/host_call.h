#pragma once

#include "bridge/codec.h"

#include <QCoroTask>
#include <QString>

#include <stdexcept>

namespace bridge {
class Messenger;
}

// A call to the host that did not succeed: an error reply, or no handler for it at all.
class HostCallError : public std::runtime_error
{
public:
    HostCallError(QString channel, QString method, bridge::MethodResult result);

    bool isMissingHandler() const { return result_.isNotImplemented(); }
    const QString &code() const { return result_.code; }
    const bridge::MethodResult &result() const { return result_; }

private:
    bridge::MethodResult result_;
};

namespace HostCall {

// Calls a method of the host (names in bridge/wire_names.h) on the App side of the messenger and
// returns the success value; throws HostCallError for an error or a not-implemented reply.
QCoro::Task<bridge::Value> call(bridge::Messenger *messenger, QString channel, QString method,
                                bridge::Value arguments = {});

} // namespace HostCall
