#pragma once
// What this test process reads, for the tests that hold the service to reading no more than it
// sends.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// Bytes this process has read through system calls so far (files and sockets alike).
inline qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}
