#pragma once

#include "core/utils/logger.h"

#include <exception>

// Starts a follow-up call (cloud notice, usage event) that must never fail the store operation
// that made it: a failure is only logged.
template <typename Call>
void startFollowUp(const char *tag, Call &&call)
{
    try {
        call();
    } catch (const std::exception &e) {
        Logger::error(QString::fromLatin1(tag), QStringLiteral("Follow-up call failed"), QString::fromUtf8(e.what()));
    } catch (...) {
        Logger::error(QString::fromLatin1(tag), QStringLiteral("Follow-up call failed"));
    }
}
