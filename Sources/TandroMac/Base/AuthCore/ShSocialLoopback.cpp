/*
 * Turns the browser's redirect to localhost into one result for a suspended coroutine. open()
 * binds a port but leaves accepting paused; wait() creates the shared Waiting record, starts the
 * deadline and lets connections through takeConnections(), serve() and handle(). A matching
 * request is answered by respond() and then ends the wait through finish(), as do the deadline,
 * cancel(), a new open() and destruction; the first of them wins. open() must have succeeded
 * before wait(), and one wait runs at a time.
 */
#include "ShSocialLoopback.h"

#include "TdxHex.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <coroutine>
#include <optional>
#include <utility>

namespace {

const QString kFoundMessage = QStringLiteral("You can return to Tandro now. It is safe to close this tab.");
const QString kForeignMessage =
    QStringLiteral("This sign-in belongs to a different Tandro window. Go back to Tandro and try again.");
const QString kNotFoundMessage = QStringLiteral("Not found.");

QByteArray escapeHtml(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray page(const QString &message)
{
    return QByteArrayLiteral("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Tandro</title>"
                             "</head><body style=\"font-family:-apple-system,system-ui,sans-serif;color:#16141F;"
                             "text-align:center;padding:48px\"><p>") +
           escapeHtml(message) + QByteArrayLiteral("</p></body></html>");
}

// A head ends at the blank line after the HTTP headers, or at kHeadLimit bytes without one.
// Invalid UTF-8 hides the blank line, so such a head waits for the limit or for the other endings
// set up in serve().
bool headComplete(const QByteArray &bytes)
{
    if (bytes.size() >= ShSocialLoopback::kHeadLimit)
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && text.contains(QLatin1String("\r\n\r\n"));
}

// "+" is a blank, then percent-encoding is undone; anything malformed decodes to empty.
QString decodeComponent(QString text)
{
    // Done before the escapes, so that an encoded plus survives: "a+b%2Bc" becomes "a b%2Bc" here
    // and "a b+c" after the loop.
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.append(in[i]);
            continue;
        }
        // An escape needs two more bytes: in "ab%4" the sign is at 2, 2 + 2 reaches the size 4,
        // and the whole component is given up.
        if (i + 2 >= in.size())
            return {};
        const int hi = hexDigitValue(in[i + 1]);
        const int lo = hexDigitValue(in[i + 2]);
        if (hi < 0 || lo < 0)
            return {};
        // "%2F" gives 2 * 16 + 15 = 47, a slash. Bytes are collected and decoded together at the
        // end, because one character may span several escapes, as "%C3%A9" does.
        out.append(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(out);
    return decoder.hasError() ? QString() : decoded;
}

} // namespace

// State of one wait, shared by the listener, the coroutine and the queued resume, so the result
// outlives the listener. waiter stays null when the result was there before the coroutine could
// suspend.
struct ShSocialLoopback::Waiting
{
    QString expectedState;
    QString doneUrlBase;
    std::optional<ShLoopbackResult> result;
    std::coroutine_handle<> waiter;
};

namespace {

// Resumes the wait from the event loop once its result is set, never inside the listener.
// Kept trivially destructible: GCC 12 may destroy a temporary awaiter twice.
struct WaitAwaiter
{
    std::optional<ShLoopbackResult> *result;
    std::coroutine_handle<> *waiter;

    bool await_ready() const { return result->has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { *waiter = handle; }
    ShLoopbackResult await_resume() const { return **result; }
};

} // namespace

ShSocialLoopback::ShSocialLoopback()
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish({ShLoopbackResult::Kind::timeout, {}, {}}); });
}

ShSocialLoopback::~ShSocialLoopback()
{
    finish({ShLoopbackResult::Kind::cancelled, {}, {}});
    // Sockets go with the server; they report their end while the members still stand.
    m_server.reset();
}

bool ShSocialLoopback::open()
{
    // A wait left from an earlier open() ends as failed before its server goes. The cancelled flag
    // is not reset, so a cancelled listener stays cancelled when opened again.
    finish({ShLoopbackResult::Kind::failed, {}, {}});
    m_unanswered.clear();
    m_server.reset();
    m_port = 0;

    auto server = std::make_unique<QTcpServer>();
    server->setListenBacklogSize(kBacklog);
    if (!server->listen(QHostAddress(QHostAddress::LocalHost), 0))
        return false;
    const quint16 port = server->serverPort();
    if (port < 1024)
        return false;
    // Connections wait in the backlog until a wait runs.
    server->pauseAccepting();
    connect(server.get(), &QTcpServer::newConnection, this, &ShSocialLoopback::takeConnections);
    m_server = std::move(server);
    m_port = port;
    return true;
}

void ShSocialLoopback::cancel()
{
    m_cancelled = true;
    finish({ShLoopbackResult::Kind::cancelled, {}, {}});
}

QCoro::Task<ShLoopbackResult> ShSocialLoopback::wait(int timeoutMs, QString expectedState, QString doneUrlBase)
{
    if (!m_server || !m_server->isListening() || m_wait)
        co_return ShLoopbackResult{ShLoopbackResult::Kind::failed, {}, {}};
    if (m_cancelled)
        co_return ShLoopbackResult{ShLoopbackResult::Kind::cancelled, {}, {}};
    if (timeoutMs <= 0)
        co_return ShLoopbackResult{ShLoopbackResult::Kind::timeout, {}, {}};

    auto waiting = std::make_shared<Waiting>();
    waiting->expectedState = std::move(expectedState);
    waiting->doneUrlBase = std::move(doneUrlBase);
    m_wait = waiting;
    m_deadline.start(timeoutMs);
    m_server->resumeAccepting();
    // Connections already pending in the server give no new signal, so they are taken here. If one
    // of them carries the answer, the result is set before the co_await and the coroutine does not
    // suspend.
    takeConnections();
    // The listener may be gone when this resumes: only the shared state is touched after it.
    const ShLoopbackResult result = co_await WaitAwaiter{&waiting->result, &waiting->waiter};
    co_return result;
}

void ShSocialLoopback::takeConnections()
{
    // m_wait is tested in each round because serve() may handle a request whose bytes are already
    // there and end the wait; further connections then stay pending.
    while (m_wait && m_server && m_server->hasPendingConnections())
        serve(m_server->nextPendingConnection());
}

void ShSocialLoopback::serve(QTcpSocket *socket)
{
    // Membership means the request is not handled yet. handle() takes the socket out, so when an
    // error, the stream's end and the timer follow one another, the later ones do nothing.
    m_unanswered.insert(socket);
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    auto head = std::make_shared<QByteArray>();
    auto read = [this, socket, head] {
        if (!m_unanswered.contains(socket))
            return;
        // The head is still below the limit here, and the buffer can't pass 8192 + 2048 = 10240
        // bytes: with 8000 held, up to 2240 more are read.
        head->append(socket->read(kHeadLimit - head->size() + 2048));
        if (headComplete(*head))
            handle(socket, *head);
    };
    // End of stream, a read error or the time-out end the head with what came.
    auto give = [this, socket, head] {
        if (m_unanswered.contains(socket))
            handle(socket, *head);
    };
    connect(socket, &QTcpSocket::readyRead, this, read);
    connect(socket, &QTcpSocket::readChannelFinished, this, give);
    connect(socket, &QTcpSocket::errorOccurred, this, give);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] { m_unanswered.remove(socket); });
    connect(timer, &QTimer::timeout, this, give);
    timer->start(kConnectionMs);
    // Bytes that arrived before the handlers were connected may raise no further readyRead, so
    // they are read now.
    if (socket->bytesAvailable() > 0)
        read();
}

void ShSocialLoopback::handle(QTcpSocket *socket, const QByteArray &head)
{
    // Taken out first, so that finish() below does not abort the socket that is being answered.
    m_unanswered.remove(socket);
    if (!m_wait) {
        socket->abort();
        return;
    }

    const QString text = QString::fromUtf8(head);
    const qsizetype lineEnd = text.indexOf(QLatin1String("\r\n"));
    const QString requestLine = lineEnd < 0 ? text : text.left(lineEnd);
    const QStringList parts = requestLine.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() < 3) {
        socket->disconnectFromHost();
        return;
    }
    const QString &method = parts[0];
    const QString &target = parts[1];
    const qsizetype mark = target.indexOf(QLatin1Char('?'));
    const QString path = mark < 0 ? target : target.left(mark);
    const QString query = mark < 0 ? QString() : target.mid(mark + 1);

    // A browser may ask for other paths, such as an icon, so a 404 leaves the wait running.
    if (method != QLatin1String("GET") || path != QLatin1String("/callback")) {
        respond(socket, "404 Not Found", {}, kNotFoundMessage);
        return;
    }
    const QHash<QString, QString> params = parseQuery(query);
    const QString expected = m_wait->expectedState;
    // The state is checked before the code or error, so a request from another attempt can't end
    // this wait. An empty expected state is refused by itself, since a missing parameter would
    // equal it.
    if (expected.isEmpty() || params.value(QStringLiteral("state")) != expected) {
        respond(socket, "400 Bad Request", {}, kForeignMessage);
        return;
    }

    ShLoopbackResult result;
    QString location = m_wait->doneUrlBase;
    const QString code = params.value(QStringLiteral("code"));
    if (isCode(code)) {
        result = {ShLoopbackResult::Kind::code, code, {}};
        location += QStringLiteral("ok");
    } else {
        // The kind becomes part of the redirect address, so isErrorCode() restricts it:
        // "access_denied" is passed on, while "Access-Denied" or a missing value becomes "error".
        const QString error = params.value(QStringLiteral("error"));
        const QString kind = isErrorCode(error) ? error : QStringLiteral("error");
        result = {ShLoopbackResult::Kind::error, {}, kind};
        location += kind;
    }
    respond(socket, "302 Found", location, kFoundMessage);
    finish(result);
}

void ShSocialLoopback::respond(QTcpSocket *socket, const QByteArray &status, const QString &location,
                               const QString &message)
{
    const QByteArray body = page(message);
    QByteArray out = QByteArrayLiteral("HTTP/1.1 ") + status + "\r\n";
    if (!location.isEmpty()) {
        QString safe = location;
        safe.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        out += "Location: " + safe.toUtf8() + "\r\n";
    }
    out += "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) +
           "\r\n"
           "Cache-Control: no-store\r\n"
           "Referrer-Policy: no-referrer\r\n"
           "X-Content-Type-Options: nosniff\r\n"
           "Connection: close\r\n\r\n";
    out += body;
    // The answer may still be on its way when the listener goes (it is dropped as soon as the
    // code is in), so the connection leaves the server and ends by itself, in 3 s at most.
    socket->setParent(nullptr);
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, &QTcpSocket::abort);
    timer->start(kConnectionMs);
    socket->write(out);
    // The connection closes once the written bytes are out; the disconnected handler from serve()
    // then deletes the socket, which has no parent any more.
    socket->disconnectFromHost();
}

void ShSocialLoopback::finish(ShLoopbackResult result)
{
    if (!m_wait)
        return;
    // The wait is detached before the sockets are aborted, because abort() emits signals whose
    // handlers run at once. They find no wait and an empty set, and a repeated finish() returns at
    // the test above.
    const std::shared_ptr<Waiting> waiting = std::move(m_wait);
    m_wait.reset();
    m_deadline.stop();
    if (m_server)
        m_server->pauseAccepting();
    // Requests still being read belong to no wait any more.
    const QSet<QTcpSocket *> stale = std::exchange(m_unanswered, {});
    for (QTcpSocket *socket : stale)
        socket->abort();

    waiting->result = std::move(result);
    // Without a waiter the coroutine has not suspended yet and picks the result up through
    // await_ready().
    if (waiting->waiter) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiting] { waiting->waiter.resume(); }, Qt::QueuedConnection);
    }
}

QHash<QString, QString> ShSocialLoopback::parseQuery(const QString &query)
{
    QHash<QString, QString> params;
    for (const QString &piece : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        const QString key = decodeComponent(eq < 0 ? piece : piece.left(eq));
        const QString value = eq < 0 ? QString() : decodeComponent(piece.mid(eq + 1));
        // An empty or malformed first value still counts: "code=%zz&code=x" leaves the code empty.
        // A piece without a key, as "=x", is dropped.
        if (key.isEmpty() || params.contains(key))
            continue; // the first occurrence wins
        params.insert(key, value);
    }
    return params;
}

bool ShSocialLoopback::isCode(const QString &text)
{
    if (text.size() != 43)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
               u == u'-';
    });
}

bool ShSocialLoopback::isErrorCode(const QString &text)
{
    // The empty text needs its own test, since all_of() is true for it and handle() would then
    // append nothing to the done address.
    if (text.isEmpty() || text.size() > 40)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || u == u'_';
    });
}
