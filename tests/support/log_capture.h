/*
 * Points the process's standard error descriptor at a temporary file while the object lives, so
 * text from any writer, C stdio included, can be read back; the destructor restores the
 * descriptor.
 */
#pragma once

// Collects what the logger writes to standard error while it lives.
#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class LogCapture
{
public:
    LogCapture()
    {
        file_.open();
        std::fflush(stderr);
        // The original descriptor is kept so it can be put back.
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~LogCapture() { restore(); }

    QString text()
    {
        // Flush C stdio first, so buffered output reaches the file before it is read.
        std::fflush(stderr);
        QFile reader(file_.fileName());
        reader.open(QIODevice::ReadOnly);
        return QString::fromUtf8(reader.readAll());
    }
    int count(const QString &fragment) { return int(text().count(fragment)); }

private:
    void restore()
    {
        // Does nothing if the duplicate failed or the descriptor was already restored.
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    QTemporaryFile file_;
    int saved_ = -1;
};
