#pragma once

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>

#include <functional>
#include <optional>

namespace testing_support {

namespace detail {

// Parameters, not lambda captures: a coroutine's frame keeps its parameters alive.
template<typename T>
QCoro::Task<> store(QCoro::Task<T> task, std::optional<T> *result, bool *done)
{
    *result = co_await std::move(task);
    *done = true;
}

inline QCoro::Task<> finish(QCoro::Task<> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

inline void spinUntil(const bool &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

} // namespace detail

// A red image of the given size as PNG bytes.
inline QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// True when the task finished, false when it threw.
inline QCoro::Task<bool> succeeds(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// Runs the event loop until the task finishes (or the deadline passes) and returns its result.
template<typename T>
std::optional<T> await(QCoro::Task<T> task, int timeoutMs = 10000)
{
    std::optional<T> result;
    bool done = false;
    auto runner = detail::store(std::move(task), &result, &done);
    detail::spinUntil(done, timeoutMs);
    return result;
}

inline bool await(QCoro::Task<> task, int timeoutMs = 10000)
{
    bool done = false;
    auto runner = detail::finish(std::move(task), &done);
    detail::spinUntil(done, timeoutMs);
    return done;
}

// Processes events until the condition holds or the deadline passes; true once it has held.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
}

} // namespace testing_support
