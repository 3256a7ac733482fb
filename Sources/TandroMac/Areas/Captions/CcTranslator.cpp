/*
 * Sends one translation request and reduces every outcome to a CcTranslationAnswer. Input refused
 * before sending and a transfer that got no HTTP status give the same default answer, so the
 * caller has one failure case to handle. All paths end in the same finish step, which queues the
 * callback to the context's thread.
 */
#include "CcTranslator.h"

#include "Api.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace CcTranslator {

// ASCII digits only, so the id can go into the request path without escaping. An empty id is
// refused.
bool validMeetingId(const QString &id)
{
    return !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void request(QObject *context, const QString &meetingId, const QString &chatToken, const QString &source,
             const QString &target, std::function<void(CcTranslationAnswer)> done)
{
    QPointer<QObject> guard(context);
    // The queued call means `done` does not run inside request(), even for input refused at once.
    // The guard is tested again on delivery, because the context can die while the call waits.
    auto finish = [guard, done](CcTranslationAnswer a) {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, done, a] {
                if (guard)
                    done(a);
            },
            Qt::QueuedConnection);
    };
    if (!validMeetingId(meetingId) || chatToken.isEmpty()) {
        finish({});
        return;
    }
    const QUrl url(Api::base() + QStringLiteral("/meetings/") + meetingId + QStringLiteral("/translate"));
    if (!url.isValid() || url.scheme().isEmpty()) {
        finish({});
        return;
    }
    QNetworkRequest req(url);
    // A 3xx therefore arrives as an ordinary answer with its status and no object.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Eight seconds without progress abort the transfer. The reply still emits finished, so `done`
    // is still called.
    req.setTransferTimeout(8000);
    req.setRawHeader("X-Chat-Token", chatToken.toUtf8());
    QNetworkReply *reply = nullptr;
    // The availability check sends no body, so `target` plays no part in it.
    if (source.isEmpty()) {
        reply = Api::network().get(req);
    } else {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QJsonObject body{
            {QStringLiteral("text"), source}, {QStringLiteral("to"), target}, {QStringLiteral("final"), true}};
        reply = Api::network().post(req, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish] {
        reply->deleteLater();
        CcTranslationAnswer a;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // An HTTP error status is an answer; only a missing answer is a failed transfer.
        a.transferred = status.isValid();
        a.status = status.toInt();
        if (a.transferred && a.status == 200) {
            const QByteArray bytes = reply->readAll();
            const QString text = QString::fromUtf8(bytes);
            // The limit counts decoded UTF-16 units, not bytes: 5000 two-byte letters are 10000
            // bytes and pass. A longer body leaves `object` empty although the status is 200.
            if (text.size() <= 8192) {
                const QJsonDocument doc = QJsonDocument::fromJson(bytes);
                if (doc.isObject())
                    a.object = doc.object();
            }
        }
        finish(a);
    });
}

} // namespace CcTranslator
