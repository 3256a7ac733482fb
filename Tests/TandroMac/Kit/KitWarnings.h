#pragma once
// The kit's view tests keep every warning, critical and fatal for the test to read, and still
// pass each on to the handler that was there before, so the run's log shows it where it came.

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What was kept since the test last cleared it.
inline QStringList &warnings()
{
    static QStringList list;
    return list;
}

inline QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        warnings().append(message);
    if (previousHandler())
        previousHandler()(type, context, message);
}

// Starts keeping them; once a process.
inline void keepWarnings()
{
    previousHandler() = qInstallMessageHandler(recordWarnings);
}
