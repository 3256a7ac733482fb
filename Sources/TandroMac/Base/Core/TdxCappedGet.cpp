/*
 * Collects a GET's body in a shared buffer while the coroutine waits for the reply to finish. The
 * signal handlers watch the declared length and the bytes read, and a shared flag tells the code
 * after the wait that the cap was passed.
 */
#include "TdxCappedGet.h"

#include "TdxAwait.h"
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>
#include <utility>

QCoro::Task<TdxCappedBody> tdxCappedGet(QNetworkAccessManager &network, QNetworkRequest request, qint64 cap)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The coroutine can resume inside the reply's own finished signal, so the reply is deleted
    // later, not on the spot.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(network.get(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    // The handlers hold their own references, so the buffer and flag outlive the coroutine's
    // locals if a signal still comes.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    QNetworkReply *raw = reply.get();
    // Ended from the event loop: aborting inside the reply's own signal upsets it.
    const auto overCap = [raw, tooLarge] {
        // Both handlers may report the excess; only the first report queues an abort.
        if (std::exchange(*tooLarge, true))
            return;
        QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, cap, overCap] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            overCap();
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, body, cap, tooLarge, overCap] {
        if (*tooLarge) {
            raw->skip(raw->bytesAvailable());
            return;
        }
        // One byte past the cap is enough to know.
        body->append(raw->read(cap + 1 - body->size()));
        if (body->size() > cap)
            overCap();
    });
    co_await TdxAwait::finished(raw);
    TdxCappedBody out;
    out.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before error(), because an aborted reply also ends with an error and would count as
    // Failed.
    if (*tooLarge) {
        out.outcome = TdxCappedBody::Outcome::TooLarge;
        co_return out;
    }
    // Takes bytes still unread at the end. With a cap of 10 and 10 bytes held, it asks for 1 more,
    // and getting it means too large.
    if (body->size() <= cap)
        body->append(raw->read(cap + 1 - body->size()));
    if (body->size() > cap) {
        out.outcome = TdxCappedBody::Outcome::TooLarge;
        co_return out;
    }
    // An HTTP error such as 404 leaves here as Failed, with its status set and no body.
    if (raw->error() != QNetworkReply::NoError)
        co_return out;
    out.outcome = TdxCappedBody::Outcome::Ok;
    out.body = std::move(*body);
    co_return out;
}
