/*
 * Sends hand-built HTTP requests over a plain socket and parses the answers. The static helpers
 * open a connection, write one request and read one answer; a test that needs finer control calls
 * connect, send and read itself, in that order. Bytes that arrive beyond the current answer stay
 * in m_buffer for the next read. Each wait goes through TestEnv::waitFor, because the service
 * under test shares this thread.
 */
#include "RawHttp.h"

#include "TestEnv.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>

QByteArray RawHttp::Answer::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QJsonObject RawHttp::Answer::json() const
{
    // A body that is no JSON object, a list included, gives an empty object, so callers expecting
    // a list must parse body themselves.
    return QJsonDocument::fromJson(body).object();
}

QString RawHttp::Answer::message() const
{
    const QJsonValue m = json().value(QStringLiteral("message"));
    return m.isArray() ? m.toVariant().toStringList().join(QLatin1Char('|')) : m.toString();
}

RawHttp::RawHttp(quint16 port)
    : m_port(port)
    , m_socket(std::make_unique<QTcpSocket>())
{
}

bool RawHttp::connect(const QHostAddress &from)
{
    // The source address has to be bound before connecting; afterwards it is fixed.
    if (!from.isNull() && !m_socket->bind(from))
        return false;
    m_socket->connectToHost(QHostAddress::LocalHost, m_port);
    return TestEnv::waitFor([this] { return m_socket->state() == QAbstractSocket::ConnectedState; });
}

void RawHttp::send(const QByteArray &bytes)
{
    m_socket->write(bytes);
}

RawHttp::Answer RawHttp::read(int timeoutMs)
{
    Answer answer;
    QElapsedTimer timer;
    timer.start();
    // The service runs on this thread's event loop, so the client waits by running it.
    auto more = [&] {
        // The wait is what remains of the whole time limit, at least 1 ms, so slow pieces cannot
        // stretch it.
        const bool ready = TestEnv::waitFor(
            [&] { return m_socket->bytesAvailable() > 0 || m_socket->state() != QAbstractSocket::ConnectedState; },
            int(qMax<qint64>(1, timeoutMs - timer.elapsed())));
        // A closed connection also ends the wait; bytes that came before the close are still taken
        // first.
        if (!ready || m_socket->bytesAvailable() == 0)
            return false;
        m_buffer += m_socket->readAll();
        return true;
    };
    for (;;) {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (timer.elapsed() >= timeoutMs || !more()) {
                // With no complete head the status stays 0, and closed tells a dropped connection
                // from a silent one.
                answer.closed = m_socket->state() != QAbstractSocket::ConnectedState;
                return answer;
            }
            continue;
        }
        const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
        const int status = lines.first().split(' ').value(1).toInt();
        m_buffer.remove(0, headEnd + 4);
        // An interim 100 has no body, so dropping its head leaves the final answer next in the
        // buffer.
        if (status == 100)
            continue;
        answer.status = status;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                answer.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        // Without a Content-Length this is 0 and the body stays empty.
        const qsizetype length = answer.header("Content-Length").toLongLong();
        while (m_buffer.size() < length && timer.elapsed() < timeoutMs && more()) {
        }
        answer.body = m_buffer.left(length);
        m_buffer.remove(0, length);
        answer.closed = answer.header("Connection").toLower() == "close";
        return answer;
    }
}

bool RawHttp::waitClosed(int timeoutMs)
{
    return TestEnv::waitFor(
        [this] {
            m_buffer += m_socket->readAll();
            return m_socket->state() != QAbstractSocket::ConnectedState;
        },
        timeoutMs);
}

RawHttp::Answer RawHttp::request(quint16 port, const QByteArray &method, const QByteArray &target,
                                 const QByteArray &headers, const QByteArray &body, const QHostAddress &from)
{
    RawHttp http(port);
    if (!http.connect(from))
        return {};
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    // A POST states its length even when it is 0; other methods do so only with a body.
    if (!body.isEmpty() || method == "POST")
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    http.send(bytes + "\r\n" + body);
    // A large body takes the service a while to read and parse, more so on a busy or sanitizer
    // build: a second more for each 256 KiB.
    return http.read(5000 + int(body.size() / (256 * 1024)) * 1000);
}

RawHttp::Answer RawHttp::json(quint16 port, const QByteArray &method, const QByteArray &target, const QJsonObject &body,
                              const QString &token, const QHostAddress &from)
{
    QByteArray headers = "Content-Type: application/json\r\n";
    if (!token.isEmpty())
        headers += "Authorization: Bearer " + token.toUtf8() + "\r\n";
    return request(port, method, target, headers, QJsonDocument(body).toJson(QJsonDocument::Compact), from);
}
