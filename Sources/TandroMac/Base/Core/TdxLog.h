#pragma once
// The app's diagnostic log: time-stamped lines appended to tandro.log in call order.
// Callable from any thread; the caller never waits for the file.

#include <QDateTime>
#include <QString>

class TdxLog
{
public:
    // Stamps the line now and queues the append.
    static void line(const QString &text);
    // Blocks until every queued line is written (tests and shutdown).
    static void flush();
    // "2024-05-06T07:08:09Z": UTC, whole seconds.
    static QString stamp(const QDateTime &when);
};
