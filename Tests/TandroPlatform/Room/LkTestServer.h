#pragma once
// A tandro-room process on a free loopback port for the LiveKit client tests, with its own
// key file, and HS256 tokens signed for it.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

class LkTestServer
{
public:
    explicit LkTestServer(const QStringList &args = {});
    ~LkTestServer();

    QUrl url() const { return m_url; }
    // What the server has written so far.
    QString log();
    // Kills the server as a crash would and starts it again on the same port.
    bool restart();
    // Takes the server down (its files stay) until resume() starts it again on the same port.
    void stop();
    bool resume();
    // Arguments the server takes from its next start on, after those it was made with.
    void addArgs(const QStringList &args) { m_args += args; }

    static QString token(const QString &identity, const QByteArray &secret = kSecret, qint64 ttlSeconds = 600);
    static const QByteArray kSecret;

private:
    bool start(int port);

    QTemporaryDir m_dir;
    QStringList m_args;
    QProcess m_proc;
    QString m_log;
    QUrl m_url;
    int m_stoppedPort = 0;
};
