#pragma once
// The stand-in for the service's REST API: Qt HTTP Server over SQLite, for tests (in-process,
// on an ephemeral loopback port) and for `tandro.sh run`. Each area adds its routes in
// ServiceRoutes.cpp. Every route that needs a session checks the bearer token.

#include "ServiceDb.h"
#include "ServiceTypes.h"

#include <QHostAddress>
#include <QObject>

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

    // pattern: "/v1/auth/me", with ":name" segments for parameters.
    void route(const QString &method, const QString &pattern, Access access, ServiceHandler handler);

    ServiceDb &db() { return m_db; }

    // Test controls.
    void injectFault(const QString &method, const QString &path, const ServiceFault &fault);
    void clearFaults();
    const QList<LoggedRequest> &requests() const { return m_log; }
    void clearRequests() { m_log.clear(); }
    // The last logged request for a method and path, if any.
    std::optional<LoggedRequest> lastRequest(const QString &method, const QString &path) const;

    // Sessions: a new bearer token for the user (only its hash is stored), and the check.
    QString createSession(const QString &userId, const QJsonObject &device = {});
    std::optional<QString> userForToken(const QString &token);
    void revokeToken(const QString &token);

    // Serves one request; public so that the HTTP layer and tests share one road.
    struct Outcome
    {
        ServiceReply reply;
        int delayMs = 0;
    };
    Outcome dispatch(ServiceRequest request);

private:
    struct Route
    {
        QString method;
        QStringList segments;
        Access access;
        ServiceHandler handler;
    };
    struct Fault
    {
        QString method;
        QString path;
        ServiceFault fault;
    };

    std::unique_ptr<ServiceHttp> m_http;
    ServiceDb m_db;
    std::vector<Route> m_routes;
    std::vector<Fault> m_faults;
    QList<LoggedRequest> m_log;
    quint16 m_port = 0;
};
