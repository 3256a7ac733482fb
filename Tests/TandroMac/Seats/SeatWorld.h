#pragma once
// The servers two seats meet through, as `tandro.sh run` starts them: the stand-in service's
// program with the demo academy and tandro-room on the service's room keys, each on its own
// loopback port, ended with the world.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SeatWorld
{
public:
    SeatWorld();
    ~SeatWorld();
    SeatWorld(const SeatWorld &) = delete;
    SeatWorld &operator=(const SeatWorld &) = delete;

    // Both servers up and answering; false (and error()) otherwise.
    bool start();

    QString apiBase() const { return m_apiBase; } // ends in /v1
    QString webBase() const { return m_webBase; }
    QString roomUrl() const { return m_roomUrl; }
    QString error() const { return m_error; }
    QString logs() const;

private:
    bool startProcess(QProcess &proc, const QString &program, const QStringList &args, const QByteArray &readyLine,
                      QString &value);

    QTemporaryDir m_dir;
    QProcess m_service;
    QProcess m_room;
    QString m_apiBase;
    QString m_webBase;
    QString m_roomUrl;
    QString m_error;
};
