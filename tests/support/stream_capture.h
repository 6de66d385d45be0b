/*
 * Redirects a C stream's file descriptor into a temporary file for as long as the object lives, so
 * a test can read back what was written there. LogCapture applies it to stderr. The constructor
 * saves the old descriptor and swaps in the file, and the destructor swaps it back.
 */
#pragma once

// Collects what is written to a standard stream (stdout, stderr) while it lives.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class StreamCapture
{
public:
    explicit StreamCapture(FILE *stream) : stream_(stream), fd_(fileno(stream))
    {
        file_.open();
        // Flushing first keeps output that was buffered before the capture out of the file.
        std::fflush(stream_);
        saved_ = ::dup(fd_);
        ::dup2(file_.handle(), fd_);
    }
    ~StreamCapture() { restore(); }
    StreamCapture(const StreamCapture &) = delete;
    StreamCapture &operator=(const StreamCapture &) = delete;

    QByteArray bytes()
    {
        // Flushing makes buffered writes reach the file before it is reopened and read in full.
        std::fflush(stream_);
        QFile reader(file_.fileName());
        reader.open(QIODevice::ReadOnly);
        return reader.readAll();
    }
    QString text() { return QString::fromUtf8(bytes()); }
    int count(const QString &fragment) { return int(text().count(fragment)); }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stream_);
        ::dup2(saved_, fd_);
        ::close(saved_);
        // Clearing saved_ means a second restore does nothing.
        saved_ = -1;
    }

    FILE *stream_;
    int fd_;
    QTemporaryFile file_;
    int saved_ = -1;
};

// What the logger writes to standard error.
class LogCapture : public StreamCapture
{
public:
    LogCapture() : StreamCapture(stderr) {}
};
