#include "ServiceChatFiles.h"

#include "ServiceFields.h"

#include "ServiceMeetingHost.h"
#include "ServiceMeetingJoin.h"
#include "TandroService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStorageInfo>
#include <QSqlQuery>
#include <QUrl>

#include <limits>

namespace ServiceChatFiles {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_chat_files (id TEXT PRIMARY KEY, meetingId TEXT NOT NULL, "
                   "fromIdentity TEXT NOT NULL, name TEXT NOT NULL, size INTEGER NOT NULL, createdAt INTEGER NOT NULL, "
                   "peer TEXT NOT NULL DEFAULT '')"),
};

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

const char *kFolderProperty = "tandroChatFilesFolder";

QMutex g_boundsLock;
QHash<const TandroService *, Bounds> g_bounds;

Bounds boundsOf(const TandroService &s)
{
    QMutexLocker locked(&g_boundsLock);
    return g_bounds.value(&s);
}

// The member of the meeting the request speaks for; empty when none.
QString member(TandroService &s, const ServiceRequest &req, const QString &meetingId)
{
    QString identity;
    const QByteArray chat = req.header("X-Chat-Token").trimmed();
    if (!chat.isEmpty()) {
        identity = ServiceMeetingJoin::chatTokenIdentity(s, QString::fromUtf8(chat), meetingId);
    } else {
        const QByteArray auth = req.header("Authorization");
        if (!auth.startsWith("Bearer "))
            return {};
        const QString userId = s.userForToken(QString::fromUtf8(auth.mid(7)).trimmed()).value_or(QString());
        if (userId.isEmpty() || !ServiceMeetingHost::mayHost(s, meetingId, userId))
            return {};
        return QStringLiteral("host");
    }
    const auto seat = ServiceMeetingHost::seat(s, meetingId, identity);
    return seat && !seat->removed ? identity : QString();
}

QString newId()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

bool plainId(const QString &id)
{
    if (id.size() != 32)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

ServiceReply upload(TandroService &s, const ServiceRequest &req)
{
    const QString meetingId = req.params.value(QStringLiteral("id"));
    if (!s.db().scalar(QStringLiteral("SELECT 1 FROM meetings WHERE id = ?"), {meetingId}))
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    const bool credentials = !req.header("X-Chat-Token").trimmed().isEmpty() || req.header("Authorization").startsWith("Bearer ");
    const QString from = member(s, req, meetingId);
    if (from.isEmpty())
        return credentials ? ServiceReply::error(403, QStringLiteral("You are not in this meeting"))
                           : ServiceReply::error(401, QStringLiteral("Unauthorized"));
    const QString name = req.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    if (const QString problem = nameProblem(name); !problem.isEmpty())
        return ServiceReply::error(400, problem);
    if (req.body.isEmpty())
        return ServiceReply::error(400, QStringLiteral("The file is empty"));
    if (req.body.size() > kMaxBytes)
        return ServiceReply::error(413, QStringLiteral("Files can be up to 25 MB"));
    const qint64 size = req.body.size();
    // Only guests answer to their address's bound: a signed-in seat, the host's above all,
    // answers for itself.
    const std::optional<bool> signedIn = ServiceMeetingJoin::seatSignedIn(s, meetingId, from);
    if (!signedIn)
        return s.storageFailure();
    const bool guest = from != QLatin1String("host") && !*signedIn;
    const QString peer = guest ? clientKey(req.peer) : QStringLiteral("");
    auto kept = [&](const QString &where, const QVariantList &binds) {
        return s.db()
            .scalar(QStringLiteral("SELECT COALESCE(SUM(size), 0) FROM meeting_chat_files WHERE ") + where, binds)
            .value_or(QVariant(std::numeric_limits<qint64>::max()))
            .toLongLong();
    };
    const Bounds bounds = boundsOf(s);
    // Each bound is a day's: a recurring class keeps its meeting ID lesson after lesson, and what
    // last week's lessons sent is no reason to refuse today's.
    const qint64 dayAgo = s.now().toMSecsSinceEpoch() - kDayMs;
    if (kept(QStringLiteral("meetingId = ? AND fromIdentity = ? AND createdAt > ?"), {meetingId, from, dayAgo}) + size >
            bounds.seatBytes ||
        (!peer.isEmpty() && kept(QStringLiteral("peer = ? AND createdAt > ?"), {peer, dayAgo}) + size >
                                bounds.addressBytesPerDay))
        return ServiceReply::error(429, QStringLiteral("You have sent as many files as you can for now"));
    if (kept(QStringLiteral("meetingId = ? AND createdAt > ?"), {meetingId, dayAgo}) + size > bounds.meetingBytes)
        return ServiceReply::error(507, QStringLiteral("This meeting has no room for more files"));
    const QString dir = folder(s);
    if (!QDir().mkpath(dir))
        return s.storageFailure();
    const QString id = newId();
    QSaveFile file(dir + QLatin1Char('/') + id);
    if (!file.open(QIODevice::WriteOnly) || file.write(req.body) != req.body.size() || !file.commit()) {
        // A disk without room for it is the likeliest cause, and the one worth telling.
        if (QStorageInfo(dir).bytesAvailable() < size)
            return TandroService::diskFull();
        return s.storageFailure();
    }
    if (!s.db().exec(QStringLiteral("INSERT INTO meeting_chat_files (id, meetingId, fromIdentity, name, size, createdAt, "
                                    "peer) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {id, meetingId, from, name, size, s.now().toMSecsSinceEpoch(), peer})) {
        QFile::remove(dir + QLatin1Char('/') + id);
        return s.storageFailure();
    }
    const QString url = s.baseUrl() + QStringLiteral("/chat-files/") + id + QStringLiteral("?n=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(name));
    return ServiceReply::json(QJsonObject{{QStringLiteral("url"), url}});
}

ServiceReply download(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (!plainId(id))
        return ServiceReply::error(404, QStringLiteral("No such file"));
    const auto name = s.db().scalar(QStringLiteral("SELECT name FROM meeting_chat_files WHERE id = ?"), {id});
    if (!name)
        return ServiceReply::error(404, QStringLiteral("No such file"));
    const QFileInfo file(folder(s) + QLatin1Char('/') + id);
    if (!file.isFile())
        return ServiceReply::error(404, QStringLiteral("No such file"));
    ServiceReply reply;
    // Read from disk by the connection as the client takes it.
    reply.file = file.filePath();
    reply.fileLength = file.size();
    reply.contentType = QMimeDatabase().mimeTypeForFile(name->toString(), QMimeDatabase::MatchExtension).name().toUtf8();
    const QByteArray encoded = QUrl::toPercentEncoding(name->toString());
    reply.headers.append(qMakePair(QByteArrayLiteral("Content-Disposition"), "attachment; filename*=UTF-8''" + encoded));
    reply.headers.append(qMakePair(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff")));
    return reply;
}

} // namespace

QString nameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("The file needs a name");
    if (name.size() > kNameMax)
        return QStringLiteral("The file name is longer than %1 characters").arg(kNameMax);
    if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The file name may not name a folder");
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("The file name may not hold control characters");
    if (std::any_of(name.begin(), name.end(), ServiceFields::isDirectionMark))
        return QStringLiteral("The file name may not hold marks that change the text's direction");
    return {};
}

void setBounds(TandroService &service, const Bounds &bounds)
{
    QMutexLocker locked(&g_boundsLock);
    g_bounds.insert(&service, bounds);
}

void setFolder(TandroService &service, const QString &path)
{
    service.setProperty(kFolderProperty, path);
}

QString folder(TandroService &service)
{
    const QString set = service.property(kFolderProperty).toString();
    if (!set.isEmpty())
        return set;
    return QFileInfo(service.db().file()).absoluteDir().filePath(QStringLiteral("chat-files"));
}

bool forgetMeeting(TandroService &service, const QString &meetingId)
{
    QStringList paths;
    const QString dir = folder(service);
    QSqlQuery q = service.db().query(QStringLiteral("SELECT id FROM meeting_chat_files WHERE meetingId = ?"), {meetingId});
    while (q.next()) {
        if (plainId(q.value(0).toString()))
            paths.append(dir + QLatin1Char('/') + q.value(0).toString());
    }
    if (!service.db().exec(QStringLiteral("DELETE FROM meeting_chat_files WHERE meetingId = ?"), {meetingId}))
        return false;
    service.onLoop([paths] {
        for (const QString &path : paths)
            QFile::remove(path);
    });
    return true;
}

void install(TandroService &service)
{
    TandroService *s = &service;
    using A = TandroService::Access;
    QObject::connect(s, &QObject::destroyed, [s] {
        QMutexLocker locked(&g_boundsLock);
        g_bounds.remove(s);
    });
    // A file is the whole body: the service's usual 1 MiB cap would refuse most of what the chat
    // allows. One byte over the file limit still reaches the handler for its own message.
    service.route(
        QStringLiteral("POST"), QStringLiteral("/v1/meetings/:id/chat/files"), A::Public,
        [s](const ServiceRequest &r) { return upload(*s, r); }, ServiceRouteRules{{}, kMaxBytes + 1});
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/chat-files/:id"), A::Public,
                  [s](const ServiceRequest &r) { return download(*s, r); });
}

bool ensureSchema(TandroService &service)
{
    ServiceDb &db = service.db();
    return db.ensureSchema(kSchema) &&
           (db.hasColumn(QStringLiteral("meeting_chat_files"), QStringLiteral("peer")) ||
            db.exec(QStringLiteral("ALTER TABLE meeting_chat_files ADD COLUMN peer TEXT NOT NULL DEFAULT ''")));
}

} // namespace ServiceChatFiles
