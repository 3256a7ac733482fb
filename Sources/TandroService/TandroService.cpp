/*
 * Carries a request from dispatch() to its reply. The event loop applies injected faults and picks
 * the route; a worker then checks the session and field sizes and runs a plain handler inside
 * runWork(). The reply returns to the loop through offLoop(), after the actions the handler left
 * with onLoop(). Two thread-local pointers tie a handler to the runWork() call around it. Routes,
 * faults and the log have no lock and belong to the loop, while the clock has a mutex because
 * workers read it.
 */
#include "TandroService.h"

#include "ServiceFields.h"
#include "ServiceHttp.h"
#include "ServiceRoutes.h"
#include "ServiceSeed.h"
#include "ServiceTimes.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

namespace {

// What the work running on this thread has for the event loop, kept until its changes are stored.
thread_local std::vector<std::function<void()>> *t_loopActions = nullptr;
// What the work running on this thread does when its changes find no room on the disk.
thread_local std::function<ServiceReply()> *t_unstored = nullptr;

constexpr qint64 kSessionSeconds = 30LL * 24 * 3600;

QByteArray tokenHash(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// Compares segment by segment. The pattern "/v1/orgs/:orgId" against "/v1/orgs/7" gives orgId =
// "7"; an empty last segment, as in "/v1/orgs/", is no match. params is written only on a full
// match, so a failed try leaves the caller's value alone.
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

bool changes(const QString &method)
{
    return method != QLatin1String("GET") && method != QLatin1String("HEAD") && method != QLatin1String("OPTIONS");
}

} // namespace

// Both throttles read the time through now(), so a clock set with setClock() drives them too.
// Three threads serve reads and one serves changes, and each gives up its database connection when
// it ends. Routes are installed last, once the members they may use exist.
TandroService::TandroService(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_throttle([this] { return now().toMSecsSinceEpoch(); })
    , m_passcodeThrottle([this] { return now().toMSecsSinceEpoch(); },
                         ServiceThrottle::Policy{{5, 15 * 60 * 1000}, {30, 60 * 1000}, {30, 5 * 60 * 1000},
                                                 {60, 60 * 1000}})
    , m_http(new ServiceHttp(this))
    , m_workers(3, 1, [this] { m_db.releaseThread(); })
{
    m_hashPool.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
    installServiceRoutes(*this);
}

TandroService::~TandroService()
{
    // A check or a request still running posts its result to this object; they must be done
    // before this goes.
    m_workers.stop();
    m_hashPool.waitForDone();
}

bool TandroService::open(const QString &dbFile, QString *error)
{
    if (!m_db.open(dbFile, error))
        return false;
    return ServiceTimes::ensureOrigin(*this, error) && ensureServiceSchemas(*this, error);
}

bool TandroService::seed(const QString &seedFile, QString *error)
{
    return ServiceSeed::load(*this, seedFile, error);
}

quint16 TandroService::listen(quint16 port, const QHostAddress &address)
{
    m_port = m_http->start(address, port);
    return m_port;
}

QString TandroService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_port);
}

void TandroService::setWebBase(const QString &base)
{
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    if (!b.isEmpty())
        m_webBase = b;
}

void TandroService::route(const QString &method, const QString &pattern, Access access, ServiceHandler handler,
                          const ServiceRouteRules &rules)
{
    addRoute({method.toUpper(), pattern.split(QLatin1Char('/')), access, std::move(handler), {}, rules});
}

void TandroService::routeAsync(const QString &method, const QString &pattern, Access access,
                               ServiceAsyncHandler handler, const ServiceRouteRules &rules)
{
    addRoute({method.toUpper(), pattern.split(QLatin1Char('/')), access, {}, std::move(handler), rules});
}

void TandroService::addRoute(Route route)
{
    // Order matters: dispatch() and bodyCap() take the first route that fits, so a literal path
    // must be added before a parameter pattern that would also match it.
    m_routes.push_back(std::move(route));
}

QStringList TandroService::routeList() const
{
    QStringList out;
    for (const Route &r : m_routes)
        out << r.method + QLatin1Char(' ') + r.segments.join(QLatin1Char('/'));
    return out;
}

void TandroService::setLimits(const ServiceLimits &limits)
{
    m_http->setLimits(limits);
}

const ServiceLimits &TandroService::limits() const
{
    return m_http->limits();
}

QDateTime TandroService::now() const
{
    // Workers read the clock too; a test may set it between requests.
    std::function<QDateTime()> clock;
    {
        // Only the copy is made under the lock; the clock itself runs outside it, so a slow one
        // holds up no other thread.
        QMutexLocker locked(&m_clockLock);
        clock = m_clock;
    }
    return clock().toUTC();
}

void TandroService::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker locked(&m_clockLock);
    m_clock = std::move(clock);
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
    const QList<LoggedRequest> &log = m_log.entries();
    for (auto it = log.crbegin(); it != log.crend(); ++it) {
        if (it->method == method.toUpper() && it->path == path)
            return *it;
    }
    return std::nullopt;
}

QString TandroService::createSession(const QString &userId, const QJsonObject &device)
{
    QByteArray raw(32, Qt::Uninitialized);
    // Fills the 32 bytes as eight 32-bit words from the system's generator; base64url without
    // padding turns them into a 43-character token.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    const QString token =
        QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const auto stored = m_db.write(
        QStringLiteral("INSERT INTO sessions (tokenHash, userId, createdAt, deviceName, os, "
                       "client) VALUES (?, ?, ?, ?, ?, ?)"),
        {tokenHash(token), userId, ServiceTimes::toStored(now()), device.value(QStringLiteral("deviceName")).toString(),
         device.value(QStringLiteral("os")).toString(), device.value(QStringLiteral("client")).toString()});
    return stored == 1 ? token : QString();
}

QString TandroService::optionalUser(const ServiceRequest &request)
{
    const QByteArray auth = request.header("Authorization");
    if (!auth.startsWith("Bearer "))
        return {};
    return userForToken(QString::fromUtf8(auth.mid(7)).trimmed()).value_or(QString());
}

std::optional<QString> TandroService::userForToken(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    // A session lasts a while from its sign-in, not for ever.
    const auto id = m_db.scalar(QStringLiteral("SELECT userId FROM sessions WHERE tokenHash = ? AND createdAt > ?"),
                                {tokenHash(token), ServiceTimes::toStored(now()) - kSessionSeconds});
    if (!id)
        return std::nullopt;
    return id->toString();
}

QString TandroService::deviceForToken(const QString &token)
{
    if (token.isEmpty())
        return {};
    const auto name = m_db.scalar(QStringLiteral("SELECT deviceName FROM sessions WHERE tokenHash = ?"), {tokenHash(token)});
    return name ? name->toString() : QString();
}

void TandroService::revokeToken(const QString &token)
{
    m_db.exec(QStringLiteral("DELETE FROM sessions WHERE tokenHash = ?"), {tokenHash(token)});
}

QString TandroService::sessionId(const QString &token)
{
    return sessionIdOfHash(tokenHash(token));
}

// Hashes the stored hash again and keeps 20 hex digits, so the name can be worked out from a
// sessions row alone and reveals neither the token nor the value it is looked up by.
QString TandroService::sessionIdOfHash(const QByteArray &hash)
{
    // Names a session without handing out what signs it in.
    return QStringLiteral("s-") +
           QString::fromLatin1(QCryptographicHash::hash(hash, QCryptographicHash::Sha256).toHex().left(20));
}

ServiceReply TandroService::diskFull()
{
    return ServiceReply::error(507, QStringLiteral("The service's disk is full, so nothing was changed. Try again once "
                                                   "there is room."));
}

ServiceReply TandroService::storageFailure() const
{
    // Judges by the latest failure m_db recorded, so call it before running further statements. A
    // full disk is tested first, then a lock; what is neither becomes a 500.
    if (m_db.lastFailureWasFull())
        return diskFull();
    if (!m_db.lastFailureWasBusy())
        return ServiceReply::error(500, QStringLiteral("The service could not save or read your data."));
    return busy();
}

ServiceReply TandroService::busy()
{
    ServiceReply reply = ServiceReply::error(503, QStringLiteral("The service is busy. Try again in a moment."));
    reply.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
    return reply;
}

void TandroService::onLoop(std::function<void()> action)
{
    // Inside runWork() the action is kept even on the loop's own thread, because the changes it
    // speaks of are not committed yet.
    if (t_loopActions) {
        t_loopActions->push_back(std::move(action));
        return;
    }
    if (QThread::currentThread() == thread()) {
        action();
        return;
    }
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

void TandroService::ifNotStored(std::function<ServiceReply()> fallback)
{
    if (t_unstored)
        *t_unstored = std::move(fallback);
}

TandroService::Done TandroService::runWork(bool changing, const std::function<ServiceReply()> &work)
{
    Done done;
    // Kept and put back at the end, so that one runWork() inside another on the same thread
    // collects its own actions and fallback.
    std::vector<std::function<void()>> *outer = t_loopActions;
    std::function<ServiceReply()> *outerFallback = t_unstored;
    std::function<ServiceReply()> fallback;
    t_loopActions = &done.loopActions;
    t_unstored = &fallback;
    bool failed = false;
    // A changing request is one transaction: all of its writes or, when one failed, none.
    const bool transaction = changing && m_db.begin();
    if (changing && !transaction) {
        done.reply = storageFailure();
    } else {
        // The failure counter is compared rather than the reply: a handler that overlooks a failed
        // statement and answers 200 still ends in a storage error. Reads are checked the same way.
        const quint64 failuresBefore = m_db.failures();
        done.reply = work();
        failed = m_db.failures() != failuresBefore;
        if (transaction) {
            // Only a counted failure or a reply of 500 and up undoes the work here. A 4xx reply is
            // committed, so a handler that writes and then answers 409 keeps what it wrote.
            if (failed || done.reply.status >= 500) {
                m_db.rollback();
            } else if (!m_db.commit()) {
                m_db.rollback();
                failed = true;
            }
        }
        if (failed)
            done.reply = storageFailure();
    }
    t_loopActions = outer;
    t_unstored = outerFallback;
    // Nothing is announced of changes that were not stored.
    if (done.reply.status >= 500)
        done.loopActions.clear();
    // What must hold even so, now that nothing of the work is left in the database.
    if (failed && fallback && m_db.lastFailureWasFull())
        done.reply = fallback();
    return done;
}

void TandroService::offLoop(Lane lane, std::function<ServiceReply()> work, ServiceRespond then)
{
    auto job = [this, lane, work = std::move(work), then]() mutable {
        Done done = runWork(lane == Lane::Changes, work);
        // Dropped with this object when it went meanwhile.
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done), then = std::move(then)]() mutable {
                // The actions come before the reply, so a client that has its answer can rely on
                // them having run.
                for (const auto &action : done.loopActions)
                    action();
                then(std::move(done.reply));
            },
            Qt::QueuedConnection);
    };
    if (!m_workers.post(lane, std::move(job)))
        then(busy());
}

// Fills in token and userId for a session route; a public one goes straight to the sizes. The
// session comes first, so a caller without one who sends an oversized field gets 401, not 400.
std::optional<ServiceReply> TandroService::admit(const Route &route, ServiceRequest &request, qsizetype maxFieldChars)
{
    if (route.access == Access::Session) {
        const QByteArray auth = request.header("Authorization");
        if (auth.startsWith("Bearer "))
            request.token = QString::fromUtf8(auth.mid(7)).trimmed();
        const auto user = userForToken(request.token);
        // If the lookup failed in the database and was counted there, runWork() replaces this 401
        // with the storage error, so a locked database does not look like a lost session.
        if (!user)
            return ServiceReply::error(401, QStringLiteral("Unauthorized"));
        request.userId = *user;
    }
    const QStringList oversized = ServiceFields::oversized(request, route.rules, maxFieldChars);
    if (!oversized.isEmpty())
        return ServiceReply::errors(400, oversized);
    return std::nullopt;
}

qsizetype TandroService::bodyCap(const QString &method, const QStringList &segments) const
{
    for (const Route &r : m_routes) {
        QHash<QString, QString> params;
        // The same first match as dispatch() makes, so the cap belongs to the route that will
        // serve the request. A rule of 0 means the service's own cap.
        if (r.method == method && matches(r.segments, segments, params))
            return r.rules.maxBodyBytes > 0 ? r.rules.maxBodyBytes : limits().maxBodyBytes;
    }
    return limits().maxBodyBytes;
}

// Tries injected faults first, then the routes, then hands the work to a lane. Refusals go through
// finish() too, so 404 and 405 replies are logged like the rest.
void TandroService::dispatch(ServiceRequest request, ServiceRespond respond)
{
    if (request.segments.isEmpty())
        request.segments = request.path.split(QLatin1Char('/'));
    // Logs the call as it is answered, secrets replaced.
    auto finish = [this, request, respond = std::move(respond)](ServiceReply reply, int delayMs) {
        // Logged when the reply is ready, before any injected delay. The request here is a copy,
        // so the move into a shared one further down does not empty it.
        m_log.add(request, reply.status);
        if (delayMs <= 0) {
            respond(std::move(reply));
            return;
        }
        QTimer::singleShot(delayMs, this, [respond, reply = std::move(reply)] { respond(reply); });
    };

    int delayMs = 0;
    // Faults are tried in the order injected. A positive times counts down to 0 and is then passed
    // over: with 2, the third call is served normally. A negative one never runs out.
    auto fault = std::find_if(m_faults.begin(), m_faults.end(), [&](const Fault &f) {
        return f.method == request.method && f.path == request.path && f.fault.times != 0;
    });
    if (fault != m_faults.end()) {
        delayMs = fault->fault.delayMs;
        if (fault->fault.times > 0)
            --fault->fault.times;
        // Status 0 only delays: the request goes on to its route, and the wait is added once the
        // answer is ready.
        if (fault->fault.status != 0) {
            finish(ServiceReply{fault->fault.status, fault->fault.body, "application/json", {}}, delayMs);
            return;
        }
    }

    const Route *found = nullptr;
    bool pathKnown = false;
    for (const Route &r : m_routes) {
        QHash<QString, QString> params;
        if (!matches(r.segments, request.segments, params))
            continue;
        pathKnown = true;
        if (r.method != request.method)
            continue;
        request.params = params;
        found = &r;
        break;
    }
    if (!found) {
        finish(pathKnown ? ServiceReply::error(405, QStringLiteral("Method not allowed"))
                         : ServiceReply::error(404, QStringLiteral("Cannot %1 %2").arg(request.method, request.path)),
               delayMs);
        return;
    }
    const qsizetype maxFieldChars = limits().maxFieldChars;
    auto answer = [finish, delayMs](ServiceReply reply) {
        finish(std::move(reply), delayMs);
    };
    // The route by value: one added while this waits must not move it.
    const Route route = *found;
    const Lane lane = changes(request.method) ? Lane::Changes : Lane::Reads;
    if (route.handler) {
        offLoop(
            lane,
            [this, route, request, maxFieldChars]() mutable {
                if (const std::optional<ServiceReply> refused = admit(route, request, maxFieldChars))
                    return *refused;
                return route.handler(request);
            },
            answer);
        return;
    }
    // The session check off the loop too; the handler then runs on the loop.
    auto admitted = std::make_shared<ServiceRequest>(std::move(request));
    // The handler may answer much later, perhaps once the service is gone; the check in later()
    // then drops the reply.
    QPointer<TandroService> alive(this);
    // Uses Reads even for a POST, since only the session is looked up. runWork() opens no
    // transaction for it, so none from this job is in force when the handler runs.
    offLoop(
        Lane::Reads,
        [this, route, admitted, maxFieldChars] {
            // Status 0 stands for admitted. A storage failure arrives as 500 or more and is
            // answered like any refusal.
            return admit(route, *admitted, maxFieldChars).value_or(ServiceReply{0, {}, {}, {}});
        },
        [alive, route, admitted, answer](ServiceReply refused) {
            if (refused.status != 0) {
                answer(std::move(refused));
                return;
            }
            auto later = [alive, answer](ServiceReply reply) {
                if (alive)
                    answer(std::move(reply));
            };
            route.asyncHandler(*admitted, later);
        });
}
