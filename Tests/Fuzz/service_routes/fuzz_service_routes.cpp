// libFuzzer target for the stand-in service's routes, one request each, as the HTTP reader hands
// them on. An input is a route of the service's own table as it names it ("GET
// /v1/recordings/:id/media"; any other line picks one by its hash), a line of the values its
// ":name" segments take, separated by spaces, a line with the Range header (empty for none), and
// the body. Requests are signed in as the demo academy's owner, and the recording's media route
// gets a signed link. With FUZZ_WRITE_SEEDS set to a folder it writes a seed per route there,
// each with the first of the demo's ids its route answers without a refusal. Besides crashes and sanitizer reports it
// traps on a server error (a handler that failed on what it was sent), on junk taken where an
// empty object is refused, and on a ranged reply whose bytes differ from what its Content-Range
// says.

#include "FuzzApp.h"
#include "ServiceCaptionModels.h"
#include "ServiceRecordingsCloud.h"
#include "TandroService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>
#include <memory>

namespace {

const QString kRecording = QStringLiteral("rec-staff-0412");
const QString kModel = QStringLiteral("model.bin");
constexpr qint64 kMediaBytes = 100000;
constexpr qint64 kModelBytes = 3000;

struct World
{
    TandroService service;
    QTemporaryDir dir;
    QStringList routes;
    QStringList values;
    QString owner;
    QString token;
    QUrlQuery mediaLink;
};

// Every string "id" of the demo seed, at any depth.
void collectIds(const QJsonValue &v, QStringList &out)
{
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            collectIds(e, out);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if ((it.key() == QLatin1String("id") || it.key().endsWith(QLatin1String("Id"))) && it->isString())
                out << it->toString();
            collectIds(*it, out);
        }
    }
}

ServiceReply call(World &w, ServiceRequest request)
{
    // A held answer (a poll, the room server) is left to come later, into a reply of its own.
    auto reply = std::make_shared<std::optional<ServiceReply>>();
    w.service.dispatch(std::move(request), [reply](ServiceReply r) { *reply = std::move(r); });
    QElapsedTimer clock;
    clock.start();
    while (!*reply && clock.elapsed() < 250)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return reply->value_or(ServiceReply{0, {}, {}, {}});
}

World &world()
{
    static World *w = [] {
        auto *w = new World;
        const QString seed = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                             QStringLiteral("/../../../Sources/TandroService/seed/demo.json");
        QString error;
        if (!w->dir.isValid() || !w->service.open(QStringLiteral(":memory:"), &error) || !w->service.seed(seed, &error))
            std::abort();
        QFile media(w->dir.filePath(QStringLiteral("lesson.mp4")));
        QFile model(w->dir.filePath(kModel));
        if (!media.open(QIODevice::WriteOnly) || media.write(QByteArray(kMediaBytes, 'm')) != kMediaBytes ||
            !model.open(QIODevice::WriteOnly) || model.write(QByteArray(kModelBytes, 'w')) != kModelBytes)
            std::abort();
        media.close();
        model.close();
        if (!ServiceRecordingsCloud::setMedia(w->service, kRecording, media.fileName()))
            std::abort();
        ServiceCaptionModels::setFolder(w->service, w->dir.path());
        QSqlQuery owner = w->service.db().query(QStringLiteral("SELECT id FROM users WHERE email = ?"),
                                                {QStringLiteral("owner@northfield.test")});
        if (!owner.next())
            std::abort();
        w->owner = owner.value(0).toString();
        w->token = w->service.createSession(w->owner);
        w->routes = w->service.routeList();
        QFile file(seed);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        collectIds(QJsonDocument::fromJson(file.readAll()).object(), w->values);
        w->values.removeDuplicates();
        w->values << kModel << QString() << QStringLiteral("..") << QStringLiteral("%2e%2e") << QString(300, u'x')
                  << QStringLiteral("0") << QStringLiteral("-1");
        ServiceRequest link;
        link.method = QStringLiteral("POST");
        link.path = QStringLiteral("/v1/recordings/%1/media-link").arg(kRecording);
        link.headers << qMakePair(QByteArray("authorization"), "Bearer " + w->token.toUtf8());
        const ServiceReply linked = call(*w, link);
        const QUrl url(QJsonDocument::fromJson(linked.body).object().value(QStringLiteral("url")).toString());
        w->mediaLink = QUrlQuery(url.query());
        if (linked.status != 200 || !w->mediaLink.hasQueryItem(QStringLiteral("sig")))
            std::abort();
        return w;
    }();
    return *w;
}

QByteArray headerOf(const ServiceReply &reply, const QByteArray &name)
{
    for (const auto &[key, value] : reply.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// A ranged reply sends the bytes its Content-Range names, from a file of the size it names.
void checkRange(const ServiceReply &reply, qint64 fileSize)
{
    const QByteArray range = headerOf(reply, "Content-Range");
    if (reply.status == 416) {
        if (range != "bytes */" + QByteArray::number(fileSize))
            std::abort();
        return;
    }
    if (reply.status != 206)
        return;
    static const QRegularExpression form(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    const auto m = form.match(QString::fromLatin1(range));
    if (!m.hasMatch())
        std::abort();
    const qint64 from = m.captured(1).toLongLong(), to = m.captured(2).toLongLong(), size = m.captured(3).toLongLong();
    const qint64 sent = reply.file.isEmpty() ? reply.body.size() : reply.fileLength;
    if (size != fileSize || from > to || to >= size || sent != to - from + 1 ||
        (!reply.file.isEmpty() && reply.fileFrom != from))
        std::abort();
}

ServiceRequest requestFor(World &w, const QString &route, const QStringList &values, const QByteArray &range,
                          const QByteArray &body)
{
    // A request before may have signed the session out.
    if (!w.service.userForToken(w.token))
        w.token = w.service.createSession(w.owner);
    ServiceRequest request;
    request.method = route.section(QLatin1Char(' '), 0, 0);
    request.segments = route.section(QLatin1Char(' '), 1).split(QLatin1Char('/'));
    qsizetype next = 0;
    for (QString &segment : request.segments)
        if (segment.startsWith(QLatin1Char(':')))
            segment = values.value(next++);
    QStringList raw = request.segments;
    for (QString &s : raw)
        s = QString::fromLatin1(QUrl::toPercentEncoding(s));
    request.path = raw.join(QLatin1Char('/'));
    request.peer = QHostAddress::LocalHost;
    request.headers << qMakePair(QByteArray("authorization"), "Bearer " + w.token.toUtf8())
                    << qMakePair(QByteArray("content-type"), QByteArray("application/json"));
    if (!range.isEmpty())
        request.headers << qMakePair(QByteArray("range"), range);
    request.body = body;
    if (route.endsWith(QLatin1String("/:id/media")))
        request.query = w.mediaLink;
    return request;
}

ServiceReply send(World &w, const QString &route, const QStringList &values, const QByteArray &range,
                  const QByteArray &body)
{
    return call(w, requestFor(w, route, values, range, body));
}

void writeSeeds(World &w, const QString &folder)
{
    // Deletions last, so that the others find the demo's things still there.
    QList<qsizetype> order;
    for (bool deleting : {false, true})
        for (qsizetype i = 0; i < w.routes.size(); ++i)
            if (w.routes.at(i).startsWith(QLatin1String("DELETE ")) == deleting)
                order << i;
    for (const qsizetype i : std::as_const(order)) {
        const QString &route = w.routes.at(i);
        const int params = int(route.count(QLatin1Char(':')));
        QStringList chosen;
        for (const QString &v : std::as_const(w.values)) {
            const QStringList values(params, v);
            const ServiceReply r = send(w, route, values, {}, "{}");
            if (chosen.isEmpty() || (r.status > 0 && r.status < 400)) {
                chosen = values;
                if (r.status > 0 && r.status < 400)
                    break;
            }
            if (params == 0)
                break;
        }
        QFile seed(QStringLiteral("%1/route%2").arg(folder).arg(i + 1, 3, 10, QLatin1Char('0')));
        if (!seed.open(QIODevice::WriteOnly))
            std::abort();
        seed.write(route.toUtf8() + '\n' + chosen.join(QLatin1Char(' ')).toUtf8() + "\n\n{}");
    }
}

} // namespace

// The service and its database are made before the first input: libFuzzer's hang limit counts an
// input's own time, and the schema's writes wait on the disk.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApp("fuzz_service_routes");
    world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    if (static bool wrote = false; !wrote && qEnvironmentVariableIsSet("FUZZ_WRITE_SEEDS")) {
        wrote = true;
        writeSeeds(w, qEnvironmentVariable("FUZZ_WRITE_SEEDS"));
    }
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n');
    if (lines.size() < 4)
        return 0;
    QString route = QString::fromUtf8(lines.at(0));
    if (!w.routes.contains(route))
        route = w.routes.at(qChecksum(lines.at(0)) % w.routes.size());
    QStringList values = QString::fromUtf8(lines.at(1)).split(QLatin1Char(' '));
    const QByteArray range = lines.at(2);
    const qsizetype bodyAt = lines.at(0).size() + lines.at(1).size() + lines.at(2).size() + 3;
    const QByteArray body(reinterpret_cast<const char *>(data) + bodyAt, qsizetype(size) - bodyAt);
    const ServiceReply reply = send(w, route, values, range, body);
    // A refusal is a 4xx; only a busy service or an absent room server may answer 5xx.
    if (reply.status == 500 || reply.status == 501 || reply.status > 504)
        std::abort();
    // Junk that no route may read as JSON or a form is never taken where an empty object is
    // refused as invalid.
    if (reply.status >= 200 && reply.status < 300 && !body.isEmpty() && !body.contains('=') &&
        QJsonDocument::fromJson(body).isNull()) {
        const ServiceReply empty = send(w, route, values, range, "{}");
        if (empty.status == 400 || empty.status == 422)
            std::abort();
    }
    if (route.endsWith(QLatin1String("/:id/media")) && values.value(0) == kRecording)
        checkRange(reply, kMediaBytes);
    if (route.endsWith(QLatin1String("/models/:file")) && values.value(0) == kModel)
        checkRange(reply, kModelBytes);
    return 0;
}
