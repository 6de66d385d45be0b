#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>

// A value that arrives later, once: whoever completes it first fixes it; later completions are
// ignored. Awaiting it suspends until then. The waiting coroutine is resumed from the event loop,
// never from inside complete(), so completing from a destructor or a signal handler is safe.
// Held through a shared pointer by both sides, so either may go first.
template<typename T>
class Completion : public std::enable_shared_from_this<Completion<T>>
{
public:
    static std::shared_ptr<Completion> make() { return std::shared_ptr<Completion>(new Completion); }

    bool isDone() const { return value_.has_value(); }

    // True when this call fixed the value.
    bool complete(T value)
    {
        if (value_)
            return false;
        value_ = std::move(value);
        if (auto waiter = std::exchange(waiter_, {})) {
            // The frame stays valid until resumed: the awaiter keeps this object alive.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
        return true;
    }

    struct Awaiter
    {
        std::shared_ptr<Completion> completion;
        bool await_ready() const noexcept { return completion->isDone(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { completion->waiter_ = handle; }
        T await_resume() { return *completion->value_; }
    };
    // co_await completion->wait();
    Awaiter wait() { return Awaiter{this->shared_from_this()}; }

private:
    Completion() = default;

    std::optional<T> value_;
    std::coroutine_handle<> waiter_;
};
