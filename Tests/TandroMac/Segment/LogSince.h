#pragma once
// The app log from a mark on: lines written since a test began that contain a text.

#include "TdxLog.h"
#include "TdxPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

class LogSince
{
public:
    // From the log's end as it is now.
    void mark() { m_start = QFileInfo(TdxPaths::logFile()).size(); }

    int lines(const QString &text) const
    {
        TdxLog::flush();
        QFile log(TdxPaths::logFile());
        if (!log.open(QIODevice::ReadOnly) || !log.seek(m_start))
            return 0;
        int n = 0;
        for (const QByteArray &line : log.readAll().split('\n'))
            n += QString::fromUtf8(line).contains(text) ? 1 : 0;
        return n;
    }

private:
    qint64 m_start = 0;
};
