/*
 * Runs one request at a time over a single socket, driven by its signals: the connection triggers
 * the first send, and each complete answer is filed and triggers the next. With never more than
 * one request in flight, one timer and one sign-in flag are enough to tell what an answer belongs
 * to.
 */
#include "LoadClient.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A window around now that holds the demo academy's meetings.
const QByteArray kAgenda = "/v1/meetings/agenda?from=2000-01-01T00:00:00Z&to=2100-01-01T00:00:00Z&scope=";

} // namespace

LoadClient::LoadClient(quint16 port, Account account, int requests, QObject *parent)
    : QObject(parent)
    , m_port(port)
    , m_account(std::move(account))
    , m_requests(requests)
{
    m_signInMs.reserve(size_t(requests));
    m_otherMs.reserve(size_t(requests));
    connect(&m_socket, &QTcpSocket::connected, this, &LoadClient::sendNext);
    connect(&m_socket, &QTcpSocket::readyRead, this, &LoadClient::readAnswer);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        m_failures += m_requests - m_sent + 1;
        done();
    });
}

void LoadClient::start()
{
    m_socket.connectToHost(QHostAddress::LocalHost, m_port);
}

void LoadClient::sendNext()
{
    if (m_sent >= m_requests) {
        done();
        return;
    }
    QByteArray request;
    // Every other call signs in again; the others read the agenda with the latest token.
    m_signingIn = m_sent % 2 == 0 || m_token.isEmpty();
    // An odd-numbered call also signs in while no token has arrived. readAnswer files the latency
    // by this flag.
    if (m_signingIn) {
        const QByteArray body = R"({"email":")" + m_account.email + R"(","password":")" + m_account.password +
                                R"(","deviceName":"load","os":"Linux","client":"bench"})";
        request = "POST /v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                  "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body;
    } else {
        request = "GET " + kAgenda + m_account.agendaScope + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + m_token + "\r\n\r\n";
    }
    ++m_sent;
    m_timer.start();
    m_socket.write(request);
}

void LoadClient::readAnswer()
{
    m_buffer += m_socket.readAll();
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QByteArray head = m_buffer.left(headEnd).toLower();
    const qsizetype at = head.indexOf("content-length:");
    // The head is lowercased, so the header's case does not matter; 15 is the length of the name
    // with its colon. If this header comes last, no '\r' follows, and the negative length makes
    // mid take the rest.
    const qsizetype length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
    // An answer may arrive in pieces; the buffer keeps them until the whole body is there.
    if (m_buffer.size() < headEnd + 4 + length)
        return;
    const double latencyMs = double(m_timer.nsecsElapsed()) / 1e6;
    // In "http/1.1 200 ok" the status starts at offset 9.
    const int status = head.mid(9, 3).toInt();
    const QByteArray body = m_buffer.mid(headEnd + 4, length);
    m_buffer.remove(0, headEnd + 4 + length);
    if (status != 200) {
        if (m_failures++ == 0)
            qWarning("load: %d %s", status, body.left(200).constData());
    } else {
        (m_signingIn ? m_signInMs : m_otherMs).push_back(latencyMs);
        if (body.contains("accessToken"))
            m_token = QJsonDocument::fromJson(body).object().value(QStringLiteral("accessToken")).toString().toUtf8();
    }
    sendNext();
}

void LoadClient::done()
{
    // The last answer and a socket error both lead here; listeners counting clients down need a
    // single signal.
    if (m_finished)
        return;
    m_finished = true;
    m_socket.disconnectFromHost();
    emit finished();
}
