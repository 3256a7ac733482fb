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

    // Before start(): the service keeps its data on a disk of its own this many bytes big, in a
    // mount namespace only it sees, so a test can fill it. 0 (the default): the test's folder.
    void setServiceDisk(qint64 bytes) { m_serviceDisk = bytes; }
    // Both servers up and answering; false (and error()) otherwise.
    bool start();
    // Stops tandro-room as a system stopping it would (SIGTERM); false (and error()) when it
    // does not end.
    bool stopRoom();
    // Starts it again on the same port and keys; false (and error()) when it does not come up.
    bool startRoomAgain();

    QString apiBase() const { return m_apiBase; } // ends in /v1
    QString webBase() const { return m_webBase; }
    QString roomUrl() const { return m_roomUrl; }
    QString error() const { return m_error; }
    QString logs() const;

    // The room server as the churn tests treat it: its process, frozen and thawed by signals; a
    // restart that ends it the ordinary way (SIGTERM) and brings it back after `downMs` on the
    // same port and keys file, so the grants handed out stay good. What it logged, every copy's.
    qint64 roomPid() const { return m_room.processId(); }
    // The stand-in service's process, for a test that freezes it to make it a slow peer.
    qint64 servicePid() const { return m_service.processId(); }
    int roomPort() const { return m_roomPort; }
    int servicePort() const { return m_servicePort; }
    // The files the service holds from meetings' chats, as it stored them.
    QStringList chatFiles() const;
    QString roomKeysFile() const { return m_dir.filePath(QStringLiteral("room-keys.json")); }
    bool restartRoom(int downMs = 0);
    QByteArray roomLog() const;

private:
    bool startOnce();
    bool startProcess(QProcess &proc, const QString &program, const QStringList &args, const QByteArray &readyLine,
                      QString &value, const QString &name = {});

    QString m_roomKeys;
    QTemporaryDir m_dir;
    QProcess m_service;
    QProcess m_room;
    QString m_apiBase;
    QString m_webBase;
    QString m_roomUrl;
    QString m_error;
    qint64 m_serviceDisk = 0;
    int m_servicePort = 0;
    int m_roomPort = 0;
    int m_roomStarts = 0; // restarts so far; each copy logs to a file of its own
};
