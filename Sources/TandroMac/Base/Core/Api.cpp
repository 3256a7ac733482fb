/*
 * Sends HTTP requests and turns each outcome into the body bytes or an Error. Api::call takes the
 * base URL and time-out from process-wide slots, picks a bearer token (the caller's, else the one
 * AppState holds), sends through one shared network manager and suspends until the reply finishes.
 * It then judges the outcome in a fixed order: transport failure, short body, 401, 2xx, any other
 * status. The slots have no lock, so set them on the thread that makes the calls.
 */
#include "Api.h"

#include "AppState.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>

#include "TdxAwait.h"

#ifndef TANDRO_API_BASE_DEFAULT
#define TANDRO_API_BASE_DEFAULT "https://api.tandro.app/v1"
#endif

namespace {

QString &baseSlot()
{
    // The environment is read once, on first use; after that only a write through this reference,
    // as in setBase, changes the base.
    static QString value = [] {
        QString b = qEnvironmentVariable("TANDRO_API_BASE");
        if (b.isEmpty())
            b = QStringLiteral(TANDRO_API_BASE_DEFAULT);
        while (b.endsWith(QLatin1Char('/')))
            b.chop(1);
        return b;
    }();
    return value;
}

std::chrono::milliseconds &timeoutSlot()
{
    static std::chrono::milliseconds value{Api::kTimeoutMs};
    return value;
}

QString bodyText(const QByteArray &bytes)
{
    // Not valid UTF-8 gives the empty text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

// The transfer ended before the whole answer came (the link or the time-out cut it): the status
// line may have arrived, but the body is not the server's.
bool brokeOff(QNetworkReply::NetworkError e)
{
    // Both codes lie inside the first range below, yet the server did answer, with a redirect, so
    // call goes on to judge the reply by its status.
    if (e == QNetworkReply::TooManyRedirectsError || e == QNetworkReply::InsecureRedirectError)
        return false;
    // Codes for refusals such as 404 fall outside these ranges, which lets call report them with
    // their status and body.
    return (e > QNetworkReply::NoError && e <= QNetworkReply::UnknownNetworkError) ||
           (e >= QNetworkReply::ProxyConnectionRefusedError && e <= QNetworkReply::UnknownProxyError) ||
           e == QNetworkReply::ProtocolFailure;
}

std::optional<QString> sessionToken()
{
    AppState *state = &AppState::shared();
    // A blocking queued call to the current thread would deadlock, so on the state's own thread
    // the token is read directly.
    if (QThread::currentThread() == state->thread())
        return state->token();
    std::optional<QString> token;
    // This thread waits until the lambda has run in the state's event loop, so capturing the local
    // by reference holds; that loop must be running.
    QMetaObject::invokeMethod(state, [&] { token = state->token(); }, Qt::BlockingQueuedConnection);
    return token;
}

} // namespace

QString Api::base()
{
    return baseSlot();
}

void Api::setBase(const QString &base)
{
    QString b = base;
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    baseSlot() = b;
}

std::chrono::milliseconds Api::timeout()
{
    return timeoutSlot();
}

void Api::setTimeout(std::chrono::milliseconds timeout)
{
    timeoutSlot() = timeout;
}

QNetworkAccessManager &Api::network()
{
    // The application owns the manager as its parent. The QPointer turns null when the manager is
    // deleted, so a later call builds a new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Replies belong to the unique_ptr in Api::call, so the manager must not schedule their
        // deletion too.
        manager->setAutoDeleteReplies(false);
        // Deleted while the application is still whole: a reply's connection thread may still
        // be reading, and its last events need the application that its children's deletion
        // would already have torn down.
        qAddPostRoutine([] { delete manager.data(); });
    }
    return *manager;
}

ApiNotices &Api::notices()
{
    static ApiNotices *notices = new ApiNotices;
    return *notices;
}

// Parameters are taken by value because the coroutine suspends: references to a caller's
// temporaries could dangle by the time method and extra are read after the wait.
QCoro::Task<Api::Result> Api::call(QString method, QString path, std::optional<QJsonValue> json,
                                   std::optional<QString> token, Extra extra)
{
    // The path brings its own leading slash, since the base has none. Strict mode refuses a
    // malformed path, such as one with a stray "%", instead of repairing it.
    const QUrl url(base() + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        co_return std::unexpected(Error{Error::Kind::Http, {0, QStringLiteral("bad path")}, {}});

    QNetworkRequest request(url);
    // Qt aborts when no bytes move for this long, so it limits silence, not the total duration;
    // zero turns the limit off.
    request.setTransferTimeout(int(timeout().count()));
    request.setRawHeader("Accept", "application/json");

    const std::optional<QString> chosen = token ? token : sessionToken();
    const bool sendsToken = chosen && !chosen->isEmpty();
    if (sendsToken)
        request.setRawHeader("Authorization", "Bearer " + chosen->toUtf8());
    // Set last, so an extra header replaces a default of the same name.
    for (const auto &[name, value] : extra.headers)
        request.setRawHeader(name, value);

    QByteArray payload;
    // QJsonDocument holds only an object or array at its top, so a bare string, number or null
    // ends here before anything is sent.
    if (json) {
        if (json->isObject())
            payload = QJsonDocument(json->toObject()).toJson(QJsonDocument::Compact);
        else if (json->isArray())
            payload = QJsonDocument(json->toArray()).toJson(QJsonDocument::Compact);
        else
            co_return std::unexpected(Error{Error::Kind::Encoding, {}, QStringLiteral("body is not an object or array")});
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    }

    std::unique_ptr<QNetworkReply> reply(
        json ? network().sendCustomRequest(request, method.toUtf8(), payload)
             : network().sendCustomRequest(request, method.toUtf8()));
    co_await TdxAwait::finished(reply.get());

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid() || brokeOff(reply->error())) {
        // The transfer time-out aborts the reply, which Qt reports as a cancellation.
        const bool timedOut = reply->error() == QNetworkReply::TimeoutError ||
                              reply->error() == QNetworkReply::OperationCanceledError;
        co_return std::unexpected(Error{Error::Kind::Transport, {}, reply->errorString(), timedOut, int(reply->error())});
    }

    const int status = statusAttr.toInt();
    const QByteArray body = reply->readAll();
    // Qt may end a reply whose server closed the link mid-body without an error: the body is
    // then shorter than it was announced. A decompressed body has another length.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // With 1000 bytes announced and 600 received, the call fails as Transport despite a 200. HEAD,
    // 204 and 304 carry no body, whatever length they announce.
    if (announced.isValid() && reply->rawHeader("Content-Encoding").isEmpty() && method != QLatin1String("HEAD") &&
        status != 204 && status != 304 && body.size() < announced.toLongLong())
        co_return std::unexpected(Error{Error::Kind::Transport, {}, QStringLiteral("the answer was cut short"), false});
    if (status == 401) {
        // Directly connected slots run here, before the caller receives its error.
        if (sendsToken && extra.announcesUnauthorized)
            emit notices().unauthorized(*chosen);
        co_return std::unexpected(Error{Error::Kind::Http, {401, bodyText(body)}, {}});
    }
    if (status >= 200 && status <= 299)
        co_return body;
    co_return std::unexpected(Error{Error::Kind::Http, {status, bodyText(body)}, {}});
}
