#pragma once
// The log lines written since the tail was made, without their time stamps.

#include "TdxLog.h"
#include "TdxPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

class LogTail
{
public:
    LogTail()
    {
        TdxLog::flush();
        m_at = QFileInfo(TdxPaths::logFile()).size();
    }

    QStringList lines() const
    {
        TdxLog::flush();
        QFile file(TdxPaths::logFile());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_at))
            return {};
        QStringList out;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            if (raw.isEmpty())
                continue;
            const QString line = QString::fromUtf8(raw);
            const qsizetype gap = line.indexOf(u' ');
            out.append(gap >= 0 ? line.mid(gap + 1) : line);
        }
        return out;
    }

    // The last `n` of them, one a line: enough of the log to say why a wait failed.
    QString last(qsizetype n) const
    {
        const QStringList all = lines();
        return all.mid(std::max<qsizetype>(0, all.size() - n)).join(u'\n');
    }

private:
    qint64 m_at = 0;
};
