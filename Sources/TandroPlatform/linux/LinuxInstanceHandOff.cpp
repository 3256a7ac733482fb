#include "LinuxInstanceHandOff.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kMagic = QByteArrayLiteral("TDH1");
constexpr int kHeader = 8;
constexpr int kLockMs = 2000;
constexpr int kProbeMs = 500;

// The process at the other end of a connected local socket; none unless it runs as this user.
std::optional<ucred> sameUserPeer(const QLocalSocket &socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return std::nullopt;
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
        return std::nullopt;
    if (cred.uid != geteuid())
        return std::nullopt;
    return cred;
}

} // namespace

LinuxInstanceHandOff::LinuxInstanceHandOff(QString path)
    : m_path(std::move(path))
{
}

LinuxInstanceHandOff::~LinuxInstanceHandOff()
{
    delete m_server; // closing removes the socket file
}

QString LinuxInstanceHandOff::defaultPath()
{
    // Qt checks that the runtime folder is the user's own, mode 0700, and makes one when
    // XDG_RUNTIME_DIR is unset.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/com.tandro.mac.secondStart.") + QString::number(geteuid());
}

QByteArray LinuxInstanceHandOff::frame(const QString &link)
{
    const QByteArray text = link.toUtf8().left(kMaxLinkBytes);
    QByteArray out = kMagic;
    char size[4];
    qToBigEndian(quint32(text.size()), size);
    out.append(size, 4);
    out.append(text);
    return out;
}

LinuxInstanceHandOff::Read LinuxInstanceHandOff::read(const QByteArray &bytes, QString *link)
{
    if (!kMagic.startsWith(bytes.left(kMagic.size())))
        return Read::Bad;
    if (bytes.size() < kHeader)
        return Read::Incomplete;
    const quint32 size = qFromBigEndian<quint32>(bytes.constData() + kMagic.size());
    if (size > quint32(kMaxLinkBytes))
        return Read::Bad;
    if (bytes.size() < kHeader + qsizetype(size))
        return Read::Incomplete;
    if (bytes.size() > kHeader + qsizetype(size))
        return Read::Bad;
    *link = QString::fromUtf8(bytes.constData() + kHeader, size);
    return Read::Done;
}

std::optional<qint64> LinuxInstanceHandOff::handTo(const QString &link)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectMs))
        return std::nullopt;
    const std::optional<ucred> peer = sameUserPeer(socket);
    if (!peer) {
        socket.abort();
        return std::nullopt;
    }
    socket.write(frame(link));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kConnectMs)) {
            socket.abort();
            return std::nullopt;
        }
    }
    // What was written stays readable for the receiver after this end closes.
    socket.disconnectFromServer();
    return qint64(peer->pid);
}

bool LinuxInstanceHandOff::claimed() const
{
    return m_server && m_server->isListening();
}

bool LinuxInstanceHandOff::holderAlive() const
{
    QLocalSocket probe;
    probe.connectToServer(m_path);
    const bool alive = probe.waitForConnected(kProbeMs) && sameUserPeer(probe).has_value();
    probe.abort();
    return alive;
}

bool LinuxInstanceHandOff::listenNow()
{
    // Qt puts a listening socket in place by renaming it over the path, so a running copy's
    // socket would be taken from it: ask first. A file nobody answers on is a crashed copy's.
    if (holderAlive())
        return false;
    QLocalServer::removeServer(m_path);
    auto *server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_path)) {
        delete server;
        return false;
    }
    m_server = server;
    QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this] { accept(); });
    return true;
}

bool LinuxInstanceHandOff::claim()
{
    if (claimed())
        return true;
    // Two starts that both find the channel free must not both take it.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockMs))
        return false;
    return listenNow();
}

void LinuxInstanceHandOff::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUserPeer(*socket)) {
            socket->abort();
            continue;
        }
        auto bytes = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, bytes, done] {
            if (*done)
                return;
            bytes->append(socket->read(kHeader + kMaxLinkBytes + 1 - bytes->size()));
            QString link;
            switch (read(*bytes, &link)) {
            case Read::Incomplete:
                return;
            case Read::Bad:
                *done = true;
                socket->abort();
                return;
            case Read::Done:
                *done = true;
                socket->disconnectFromServer();
                deliver(link);
                return;
            }
        });
        // A peer that connects and says nothing (a probe, or a stuck start) is let go.
        QTimer::singleShot(kReadMs, socket, [socket] { socket->abort(); });
    }
}

void LinuxInstanceHandOff::setReceiver(std::function<void(const QString &link)> receiver)
{
    m_receiver = std::move(receiver);
    if (!m_receiver)
        return;
    for (const QString &link : std::exchange(m_waiting, {}))
        m_receiver(link);
}

void LinuxInstanceHandOff::deliver(const QString &link)
{
    if (m_receiver) {
        m_receiver(link);
        return;
    }
    if (m_waiting.size() < kMaxWaiting)
        m_waiting.append(link);
}
