#pragma once
// The stand-in for the service's REST API: our own HTTP/1.1 reader over SQLite, for tests
// (in-process, on an ephemeral loopback port) and for `tandro.sh run`. Each area adds its routes
// in ServiceRoutes.cpp, and every route gets the same rules from dispatch(): size limits on the
// request and its texts, routing on the raw path segments, the bearer-token check, a statement
// failed during a handler answered with an error (never success), changes of one request
// committed together, and the request log a test may ask for.

#include "ServiceDb.h"
#include "ServiceLimits.h"
#include "ServiceRates.h"
#include "ServiceRequestLog.h"
#include "ServiceThrottle.h"
#include "ServiceTypes.h"
#include "ServiceWorkers.h"

#include <QDateTime>
#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <vector>

class ServiceHttp;

class TandroService : public QObject
{
    Q_OBJECT

public:
    enum class Access { Public, Session };

    explicit TandroService(QObject *parent = nullptr);
    ~TandroService() override;

    // Opens the database (":memory:" for tests); false with a reason on failure.
    bool open(const QString &dbFile, QString *error = nullptr);
    // Loads a seed file (users with their passwords, the academy, sample content) once per database.
    bool seed(const QString &seedFile, QString *error = nullptr);
    // Listens on the loopback address; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/v1"
    QString baseUrl() const;
    // The web app's address that join links carry, without a trailing slash. Set before listen():
    // workers read it unguarded.
    void setWebBase(const QString &base);
    QString webBase() const { return m_webBase; }

    // pattern: "/v1/auth/me", with ":name" segments for parameters.
    void route(const QString &method, const QString &pattern, Access access, ServiceHandler handler,
               const ServiceRouteRules &rules = {});
    // A route that answers later, for work that must not hold the event loop.
    void routeAsync(const QString &method, const QString &pattern, Access access, ServiceAsyncHandler handler,
                    const ServiceRouteRules &rules = {});

    ServiceDb &db() { return m_db; }
    // Every route as its method and pattern ("GET /v1/recordings/:id/media"), in the order added.
    QStringList routeList() const;

    using Lane = ServiceWorkers::Lane;
    // Runs `work` on a worker with that thread's own connection (a Changes one as one transaction)
    // and hands its reply to `then` on the event loop. When the lane is full, `then` gets busy()
    // at once and `work` never runs. Called on the event loop.
    void offLoop(Lane lane, std::function<ServiceReply()> work, ServiceRespond then);
    // Runs `action` on the event loop, for what lives there alone (the room server's client,
    // held polls): at once there; from work on a worker, once its changes are stored and before
    // its reply (never when they were not stored).
    void onLoop(std::function<void()> action);
    // From work on a worker: when its changes cannot be stored for want of room on the disk,
    // `fallback` runs once they are rolled back, and its reply is the answer. For what must take
    // effect even then; its own reply says what was not saved.
    void ifNotStored(std::function<ServiceReply()> fallback);
    // Jobs each worker lane holds at most before requests are answered busy().
    void setWorkerLimit(int jobs) { m_workers.setLimit(jobs); }
    // Sizes and time-outs, for connections accepted from then on.
    void setLimits(const ServiceLimits &limits);
    const ServiceLimits &limits() const;
    ServiceThrottle &signInThrottle() { return m_throttle; }
    // Wrong meeting passcodes, per meeting ("account") and client address.
    ServiceThrottle &passcodeThrottle() { return m_passcodeThrottle; }
    // How fast one sender may act, by a key its route chooses.
    ServiceRates &rates() { return m_rates; }
    // Where password checks run.
    QThreadPool &hashPool() { return m_hashPool; }

    // The service's clock (UTC): the wall clock unless a test sets its own.
    QDateTime now() const;
    void setClock(std::function<QDateTime()> clock);

    // Test controls.
    void injectFault(const QString &method, const QString &path, const ServiceFault &fault);
    void clearFaults();
    // The request log is off until a test asks for it; then it keeps the latest `entries` calls.
    void keepRequestLog(qsizetype entries = 256) { m_log.setCapacity(entries); }
    const QList<LoggedRequest> &requests() const { return m_log.entries(); }
    void clearRequests() { m_log.clear(); }
    // The last logged request for a method and path, if any.
    std::optional<LoggedRequest> lastRequest(const QString &method, const QString &path) const;
    // How a secret appears in the request log.
    QByteArray redacted(QByteArrayView secret) const { return m_log.redacted(secret); }

    // Sessions: a new bearer token for the user (only its hash is stored; empty when it could
    // not be stored), and the check.
    QString createSession(const QString &userId, const QJsonObject &device = {});
    std::optional<QString> userForToken(const QString &token);
    // The device name the session's sign-in gave, or empty.
    QString deviceForToken(const QString &token);
    // The signed-in user behind a request's optional bearer (public routes), or empty.
    QString optionalUser(const ServiceRequest &request);
    void revokeToken(const QString &token);
    // A session's public name, as the sessions list shows it.
    static QString sessionId(const QString &token);
    static QString sessionIdOfHash(const QByteArray &tokenHash);

    // The largest body a request to this method and path may carry: its route's own cap, else
    // the service's. Called on the event loop, before the body is read.
    qsizetype bodyCap(const QString &method, const QStringList &segments) const;

    // Serves one request; `respond` gets the reply, now or later. The HTTP layer and tests share this road.
    void dispatch(ServiceRequest request, ServiceRespond respond);

    // The answer to a request whose database work failed: 507 when the disk is full, 503 while
    // the database is locked, else 500.
    ServiceReply storageFailure() const;
    // 507: nothing could be stored for want of room on the disk.
    static ServiceReply diskFull();
    // 503 with Retry-After: try again in a moment.
    static ServiceReply busy();

private:
    struct Route
    {
        QString method;
        QStringList segments;
        Access access;
        ServiceHandler handler;
        ServiceAsyncHandler asyncHandler;
        ServiceRouteRules rules;
    };
    struct Fault
    {
        QString method;
        QString path;
        ServiceFault fault;
    };

    struct Done
    {
        ServiceReply reply;
        std::vector<std::function<void()>> loopActions;
    };

    void addRoute(Route route);
    // On a worker: the work, as one transaction when it changes something.
    Done runWork(bool changing, const std::function<ServiceReply()> &work);
    // The session check and the field limits: the refusal when the request does not pass.
    // On the event loop or a worker.
    std::optional<ServiceReply> admit(const Route &route, ServiceRequest &request, qsizetype maxFieldChars);

    ServiceDb m_db;
    mutable QMutex m_clockLock;
    std::function<QDateTime()> m_clock;
    ServiceThrottle m_throttle;
    ServiceThrottle m_passcodeThrottle;
    ServiceRates m_rates;
    ServiceRequestLog m_log;
    std::vector<Route> m_routes;
    std::vector<Fault> m_faults;
    quint16 m_port = 0;
    QString m_webBase = QStringLiteral("https://web.tandro.app");
    ServiceHttp *m_http = nullptr; // a child
    // Last, so that they are waited for before anything a worker's result could reach goes away.
    QThreadPool m_hashPool;
    ServiceWorkers m_workers;
};
