#pragma once
// The one way to the service's REST API: builds the request (base, method, JSON body, bearer
// token), sends it and returns the body or the failure. Call from the main thread.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include "TdxExpected.h"

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;

// What the REST client tells the areas above it; the app connects them at its composition root.
class ApiNotices : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // A call that sent `token` was answered 401.
    void unauthorized(const QString &token);
};

// Extra request headers, and whether a 401 to a sent token is announced (`ApiNotices::unauthorized`).
struct ApiExtra
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool announcesUnauthorized = true;
};

class Api
{
public:
    // An HTTP answer outside 2xx, or a bad path (status 0, body "bad path").
    struct Failure
    {
        int status = 0;
        QString body;
    };

    struct Error
    {
        enum class Kind {
            Http,      // `failure` holds the status and body
            Transport, // no HTTP answer: no connection, time-out, cancellation, TLS
            Encoding,  // the JSON body could not be serialised
        };
        Kind kind = Kind::Transport;
        Failure failure;
        QString detail;
        // A transport failure because the request ran past its time-out.
        bool timedOut = false;
        // The network layer's own code for a transport failure (QNetworkReply::NetworkError).
        int code = 0;
    };

    using Result = TdxExpected<QByteArray, Error>;

    static constexpr int kTimeoutMs = 20000;

    // How long a request waits for its answer (kTimeoutMs unless set; tests shorten it).
    static std::chrono::milliseconds timeout();
    static void setTimeout(std::chrono::milliseconds timeout);

    // The build's base URL ("…/v1", no trailing slash); TANDRO_API_BASE overrides it.
    static QString base();
    static void setBase(const QString &base);

    using Extra = ApiExtra;

    // token: absent uses the session token, empty sends no Authorization header.
    static QCoro::Task<Result> call(QString method, QString path, std::optional<QJsonValue> json = std::nullopt,
                                    std::optional<QString> token = std::nullopt, Extra extra = {});

    static QNetworkAccessManager &network();
    static ApiNotices &notices();
};
