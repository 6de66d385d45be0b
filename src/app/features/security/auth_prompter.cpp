/*
 * Pairs each askForPin with its answer by id through a pending Completion. Concurrent runPinReset
 * calls share one Completion until endPinReset. The destructor releases every waiter.
 */
#include "features/security/auth_prompter.h"

AuthPrompter::~AuthPrompter()
{
    for (const auto &answer : std::as_const(pending_))
        answer->complete(Outcome::cancelled);
    endPinReset();
}

QCoro::Task<AuthPrompter::Outcome> AuthPrompter::askForPin()
{
    const int id = nextId_++;
    auto answer = Completion<Outcome>::make();
    pending_.insert(id, answer);
    emit pendingCountChanged();
    emit pinRequested(id);
    co_return co_await answer->wait();
}

void AuthPrompter::answer(int requestId, Outcome outcome)
{
    // take removes the entry, so a repeated or unknown id finds nothing and returns.
    const auto answer = pending_.take(requestId);
    if (!answer)
        return;
    answer->complete(outcome);
    emit pendingCountChanged();
}

QCoro::Task<> AuthPrompter::runPinReset()
{
    auto ended = reset_;
    if (!ended) {
        ended = reset_ = Completion<bool>::make();
        emit pinResetRequested();
    }
    co_await ended->wait();
}

void AuthPrompter::endPinReset()
{
    if (auto ended = std::exchange(reset_, {}))
        ended->complete(true);
}
