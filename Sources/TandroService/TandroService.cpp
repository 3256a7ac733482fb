#include "TandroService.h"

#include "ServiceHttp.h"
#include "ServiceRoutes.h"
#include "ServiceSeed.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace {

QByteArray tokenHash(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

bool matches(const QStringList &pattern, const QStringList &segments, QHash<QString, QString> &params)
{
    if (pattern.size() != segments.size())
        return false;
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i].startsWith(QLatin1Char(':'))) {
            if (segments[i].isEmpty())
                return false;
            found.insert(pattern[i].mid(1), segments[i]);
        } else if (pattern[i] != segments[i]) {
            return false;
        }
    }
    params = found;
    return true;
}

} // namespace

TandroService::TandroService(QObject *parent)
    : QObject(parent)
    , m_http(std::make_unique<ServiceHttp>(this))
{
    installServiceRoutes(*this);
}

TandroService::~TandroService() = default;

bool TandroService::open(const QString &dbFile, QString *error)
{
    if (!m_db.open(dbFile, error))
        return false;
    return ensureServiceSchemas(*this, error);
}

bool TandroService::seed(const QString &seedFile, QString *error)
{
    return ServiceSeed::load(*this, seedFile, error);
}

quint16 TandroService::listen(quint16 port, const QHostAddress &address)
{
    m_port = m_http->listen(address, port);
    return m_port;
}

QString TandroService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_port);
}

void TandroService::route(const QString &method, const QString &pattern, Access access, ServiceHandler handler)
{
    m_routes.push_back({method.toUpper(), pattern.split(QLatin1Char('/')), access, std::move(handler)});
}

void TandroService::injectFault(const QString &method, const QString &path, const ServiceFault &fault)
{
    m_faults.push_back({method.toUpper(), path, fault});
}

void TandroService::clearFaults()
{
    m_faults.clear();
}

std::optional<LoggedRequest> TandroService::lastRequest(const QString &method, const QString &path) const
{
    for (auto it = m_log.crbegin(); it != m_log.crend(); ++it) {
        if (it->method == method.toUpper() && it->path == path)
            return *it;
    }
    return std::nullopt;
}

QString TandroService::createSession(const QString &userId, const QJsonObject &device)
{
    QByteArray raw(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    const QString token = QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    m_db.exec(QStringLiteral("INSERT INTO sessions (tokenHash, userId, createdAt, deviceName, os, client) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {tokenHash(token), userId, QDateTime::currentSecsSinceEpoch(),
               device.value(QStringLiteral("deviceName")).toString(), device.value(QStringLiteral("os")).toString(),
               device.value(QStringLiteral("client")).toString()});
    return token;
}

std::optional<QString> TandroService::userForToken(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const auto id = m_db.scalar(QStringLiteral("SELECT userId FROM sessions WHERE tokenHash = ?"), {tokenHash(token)});
    if (!id)
        return std::nullopt;
    return id->toString();
}

void TandroService::revokeToken(const QString &token)
{
    m_db.exec(QStringLiteral("DELETE FROM sessions WHERE tokenHash = ?"), {tokenHash(token)});
}

TandroService::Outcome TandroService::dispatch(ServiceRequest request)
{
    LoggedRequest entry{request.method, request.path, request.query.toString(QUrl::FullyEncoded), request.headers,
                        request.body, 0};
    Outcome outcome;

    auto fault = std::find_if(m_faults.begin(), m_faults.end(), [&](const Fault &f) {
        return f.method == request.method && f.path == request.path && f.fault.times != 0;
    });
    if (fault != m_faults.end()) {
        outcome.delayMs = fault->fault.delayMs;
        if (fault->fault.times > 0)
            --fault->fault.times;
        if (fault->fault.status != 0) {
            outcome.reply = ServiceReply{fault->fault.status, fault->fault.body, "application/json", {}};
            entry.status = outcome.reply.status;
            m_log.append(entry);
            return outcome;
        }
    }

    const QStringList segments = request.path.split(QLatin1Char('/'));
    bool pathKnown = false;
    for (const Route &r : m_routes) {
        QHash<QString, QString> params;
        if (!matches(r.segments, segments, params))
            continue;
        pathKnown = true;
        if (r.method != request.method)
            continue;
        request.params = params;
        if (r.access == Access::Session) {
            const QByteArray auth = request.header("Authorization");
            if (auth.startsWith("Bearer "))
                request.token = QString::fromUtf8(auth.mid(7)).trimmed();
            const auto user = userForToken(request.token);
            if (!user) {
                outcome.reply = ServiceReply::error(401, QStringLiteral("Unauthorized"));
                break;
            }
            request.userId = *user;
        }
        outcome.reply = r.handler(request);
        entry.status = outcome.reply.status;
        m_log.append(entry);
        return outcome;
    }
    if (entry.status == 0 && outcome.reply.status != 401) {
        outcome.reply = pathKnown ? ServiceReply::error(405, QStringLiteral("Method not allowed"))
                                  : ServiceReply::error(404, QStringLiteral("Cannot %1 %2").arg(request.method, request.path));
    }
    entry.status = outcome.reply.status;
    m_log.append(entry);
    return outcome;
}
