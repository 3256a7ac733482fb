/*
 * Stores whiteboards and answers the requests to list, open, create, save, trash, delete, star and
 * copy them. A row in whiteboards holds what lists show, while the JSON text lies in
 * whiteboard_data under the same id. Requests for a single board first go through access(), which
 * loads it and works out the caller's role. Saves are guarded by a version number, and whatever
 * adds boards or bytes is checked against the owner's bound first. ensureSchema() must have run
 * before the routes are used.
 */
#include "ServiceBoards.h"

#include "ServiceBoardsShares.h"
#include "ServiceFields.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cmath>
#include <variant>
#include <vector>

namespace ServiceBoards {

namespace {

// Stored boards are at most this big; larger saves are refused with 413.
constexpr qsizetype kMaxDataBytes = 5 * 1024 * 1024;

// The data column of whiteboards is kept but left empty; the text is in whiteboard_data. The bytes
// column there lets an owner's total be summed without reading the texts.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS whiteboards (id TEXT PRIMARY KEY, ownerId TEXT NOT NULL, "
                   "title TEXT NOT NULL, data TEXT NOT NULL, version INTEGER NOT NULL, "
                   "trashed INTEGER NOT NULL DEFAULT 0, meetingId TEXT NOT NULL DEFAULT '', "
                   "createdUtcSec INTEGER NOT NULL, updatedUtcSec INTEGER NOT NULL, updatedBy TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS whiteboard_shares (boardId TEXT NOT NULL, userId TEXT NOT NULL, "
                   "role TEXT NOT NULL, PRIMARY KEY (boardId, userId))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS whiteboard_stars (boardId TEXT NOT NULL, userId TEXT NOT NULL, "
                   "PRIMARY KEY (boardId, userId))"),
    // A board's data apart from what lists show, so that listing boards never reads it.
    QStringLiteral("CREATE TABLE IF NOT EXISTS whiteboard_data (boardId TEXT PRIMARY KEY, data TEXT NOT NULL, "
                   "bytes INTEGER NOT NULL)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS whiteboards_owner ON whiteboards (ownerId)"),
};

// A board's body: its data up to the stored cap, with room for the title and the JSON around it.
const ServiceRouteRules kBoardRules{{{QStringLiteral("t"), 100000}}, kMaxDataBytes + 1024 * 1024};

// Fills 16 bytes as four 32-bit numbers, which gives "wb" and 32 hex digits.
QString newId()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QStringLiteral("wb") + QString::fromLatin1(bytes.toHex());
}

// One row of whiteboards joined with its text. data is empty when the row was read without it, as
// list() does, so such a Board must not be used to write the text back.
struct Board
{
    QString id, ownerId, title, data, meetingId, updatedBy;
    qint64 version = 0;
    bool trashed = false;
    qint64 created = 0, updated = 0;
};

// The columns boardAt() reads, with the data or an empty text in its place.
QString boardColumns(bool withData)
{
    // The order must match the positions boardAt() reads, and the query must name the table w. The
    // placeholder text keeps the later positions the same in both forms. A board with no data row
    // reads as an empty object.
    return QStringLiteral("w.id, w.ownerId, w.title, ") +
           (withData ? QStringLiteral("COALESCE((SELECT d.data FROM whiteboard_data d WHERE d.boardId = w.id), '{}')")
                     : QStringLiteral("''")) +
           QStringLiteral(", w.version, w.trashed, w.meetingId, w.createdUtcSec, w.updatedUtcSec, w.updatedBy");
}

bool storeData(TandroService &s, const QString &boardId, const QString &data)
{
    // The size is counted in UTF-8 bytes, not QString characters, to match the limits: "é" counts
    // as 2.
    return s.db().exec(QStringLiteral("INSERT OR REPLACE INTO whiteboard_data (boardId, data, bytes) VALUES (?, ?, ?)"),
                       {boardId, data, data.toUtf8().size()});
}

// Expects a query already standing on a row whose columns come from boardColumns().
Board boardAt(const QSqlQuery &q)
{
    Board b;
    b.id = q.value(0).toString();
    b.ownerId = q.value(1).toString();
    b.title = q.value(2).toString();
    b.data = q.value(3).toString();
    b.version = q.value(4).toLongLong();
    b.trashed = q.value(5).toBool();
    b.meetingId = q.value(6).toString();
    b.created = q.value(7).toLongLong();
    b.updated = q.value(8).toLongLong();
    b.updatedBy = q.value(9).toString();
    return b;
}

std::optional<Board> load(TandroService &s, const QString &id)
{
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT ") + boardColumns(true) + QStringLiteral(" FROM whiteboards w WHERE w.id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return boardAt(q);
}

// What one user's boards may hold together, trashed ones too; a save or a new board past it is refused.
constexpr qint64 kMaxOwnedBytes = 50LL * 1024 * 1024;
// Counted together with the bytes in overOwnerBound(); reaching either bound exactly is still
// allowed.
constexpr int kMaxOwnedBoards = 500;

// The refusal when the owner's boards would hold more than their bound with `extraBytes` (and
// `extraBoards`) more.
std::optional<ServiceReply> overOwnerBound(TandroService &s, const QString &ownerId, qint64 extraBytes, int extraBoards)
{
    // The left join keeps boards without a data row in the count, and COALESCE turns the sum of no
    // rows into 0. Trashed boards are not filtered out, so only deleting makes room.
    QSqlQuery q = s.db().query(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(d.bytes), 0) FROM whiteboards w LEFT JOIN "
                                              "whiteboard_data d ON d.boardId = w.id WHERE w.ownerId = ?"),
                               {ownerId});
    if (!q.next())
        return s.storageFailure();
    // With 499 boards one more makes 500 and passes; with 500 it is refused.
    if (q.value(0).toLongLong() + extraBoards > kMaxOwnedBoards || q.value(1).toLongLong() + extraBytes > kMaxOwnedBytes)
        return ServiceReply::error(422, QStringLiteral("There is no room for more whiteboards. Delete some to make room."));
    return std::nullopt;
}

// "owner", "editor", "viewer", or empty for no access.
QString roleOf(TandroService &s, const Board &b, const QString &userId)
{
    // Ownership comes from the board's own row and is tested first, so an owner needs no share and
    // a share cannot lower their role.
    if (b.ownerId == userId)
        return QStringLiteral("owner");
    const auto role = s.db().scalar(
        QStringLiteral("SELECT role FROM whiteboard_shares WHERE boardId = ? AND userId = ?"), {b.id, userId});
    return role ? role->toString() : QString();
}

QString userName(TandroService &s, const QString &userId)
{
    // A user who no longer exists gets an empty name, so the board can still be shown.
    const auto name = s.db().scalar(QStringLiteral("SELECT name FROM users WHERE id = ?"), {userId});
    return name ? name->toString() : QString();
}

bool starred(TandroService &s, const QString &boardId, const QString &userId)
{
    return s.db()
        .scalar(QStringLiteral("SELECT 1 FROM whiteboard_stars WHERE boardId = ? AND userId = ?"), {boardId, userId})
        .has_value();
}

// The result depends on who asks: starred, mine and shared are relative to userId. Each call runs
// three small queries, two for names and one for the star, so list() calls it only for boards that
// passed its filters.
QJsonObject meta(TandroService &s, const Board &b, const QString &userId)
{
    const bool mine = b.ownerId == userId;
    return {{QStringLiteral("id"), b.id},
            {QStringLiteral("title"), b.title},
            {QStringLiteral("ownerId"), b.ownerId},
            {QStringLiteral("ownerName"), userName(s, b.ownerId)},
            {QStringLiteral("createdAt"), ServiceTimes::iso(ServiceTimes::fromStored(b.created))},
            {QStringLiteral("updatedAt"), ServiceTimes::iso(ServiceTimes::fromStored(b.updated))},
            {QStringLiteral("updatedByName"), userName(s, b.updatedBy)},
            {QStringLiteral("starred"), starred(s, b.id, userId)},
            {QStringLiteral("trashed"), b.trashed},
            {QStringLiteral("mine"), mine},
            {QStringLiteral("shared"), !mine},
            {QStringLiteral("thumb"), QString()}};
}

QJsonObject dataObject(const QString &text)
{
    // Text that does not parse as a JSON object comes back as an empty object.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The board the request names, with the caller's role; a board the caller may not see does
// not exist for them.
struct Access
{
    // Without a refusal, the board is set and the role is not empty. Handlers must return the
    // refusal before they touch the board.
    std::optional<Board> board;
    QString role;
    std::optional<ServiceReply> refusal;
};

Access access(TandroService &s, const ServiceRequest &req)
{
    Access a;
    a.board = load(s, req.params.value(QStringLiteral("id")));
    if (a.board)
        a.role = roleOf(s, *a.board, req.userId);
    // A missing board and one without a role get the same answer, so a caller cannot learn that
    // somebody else's board exists.
    if (!a.board || a.role.isEmpty())
        a.refusal = ServiceReply::error(404, QStringLiteral("Whiteboard not found."));
    return a;
}

ServiceReply list(TandroService &s, const ServiceRequest &req)
{
    const QString filter = req.query.queryItemValue(QStringLiteral("filter"), QUrl::FullyDecoded);
    const QString sort = req.query.queryItemValue(QStringLiteral("sort"), QUrl::FullyDecoded);
    const QString text = req.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).toLower();
    const QString owner = req.query.queryItemValue(QStringLiteral("owner"), QUrl::FullyDecoded);
    // This text is joined into the SQL, so it is picked from fixed strings and never taken from
    // the request. An unknown sort keeps the latest change first.
    QString order = QStringLiteral("updatedUtcSec DESC");
    if (sort == QLatin1String("modified_asc"))
        order = QStringLiteral("updatedUtcSec ASC");
    else if (sort == QLatin1String("created_desc"))
        order = QStringLiteral("createdUtcSec DESC");
    else if (sort == QLatin1String("name_asc"))
        order = QStringLiteral("title COLLATE NOCASE ASC");
    // The list never reads the boards' data.
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT ") + boardColumns(false) +
            QStringLiteral(" FROM whiteboards w LEFT JOIN whiteboard_shares sh ON sh.boardId = w.id AND "
                           "sh.userId = ? WHERE (w.ownerId = ? OR sh.userId IS NOT NULL) ORDER BY ") +
            order + QStringLiteral(", w.id"),
        {req.userId, req.userId});
    // The rows are collected before starred() and meta() run queries of their own. A board appears
    // once at most, since the key of whiteboard_shares allows a single share per board and user.
    std::vector<Board> boards;
    while (q.next())
        boards.push_back(boardAt(q));
    QJsonArray out;
    for (const Board &listed : boards) {
        const std::optional<Board> b = listed;
        const bool mine = b->ownerId == req.userId;
        const bool trash = filter == QLatin1String("trash");
        // Trashed boards show only under the "trash" filter, and there only to their owner. A
        // shared board that its owner trashed thus drops out of the other users' lists.
        if (b->trashed != trash || (trash && !mine))
            continue;
        if (filter == QLatin1String("mine") && !mine)
            continue;
        if (filter == QLatin1String("shared") && mine)
            continue;
        if (filter == QLatin1String("starred") && !starred(s, b->id, req.userId))
            continue;
        if (!owner.isEmpty() && b->ownerId != owner)
            continue;
        // The search text was lowercased above, so the title is too, and case does not matter.
        if (!text.isEmpty() && !b->title.toLower().contains(text))
            continue;
        out.append(meta(s, *b, req.userId));
        // Counts the boards that passed the filters, not the rows read. The twenty are the first
        // in the chosen order, which is the most recently changed unless sort says otherwise.
        if (filter == QLatin1String("recent") && out.size() >= 20)
            break;
    }
    return ServiceReply::json(out);
}

ServiceReply get(TandroService &s, const ServiceRequest &req)
{
    const Access a = access(s, req);
    if (a.refusal)
        return *a.refusal;
    // Any role may open a board, even a trashed one. The version sent here is the one the client
    // has to name in its next save.
    QJsonObject o = meta(s, *a.board, req.userId);
    o.insert(QStringLiteral("version"), a.board->version);
    o.insert(QStringLiteral("role"), a.role);
    o.insert(QStringLiteral("data"), dataObject(a.board->data));
    o.insert(QStringLiteral("meetingId"), a.board->meetingId);
    return ServiceReply::json(o);
}

// The board text of a request, compact; empty when it has none, a refusal when it is unusable.
std::optional<ServiceReply> readData(const QJsonObject &body, QString &data)
{
    // With no "data" in the body the caller's text stays as it was: "{}" in create(), the stored
    // text in save(). An explicit null is not the same as a missing field and is refused.
    const QJsonValue v = body.value(QStringLiteral("data"));
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isObject())
        return ServiceReply::error(400, QStringLiteral("The whiteboard's data must be an object."));
    // Written out again in compact form, so the sender's spacing neither counts towards the limit
    // nor makes equal data look changed to save().
    const QByteArray text = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    if (text.size() > kMaxDataBytes)
        return ServiceReply::error(413, QStringLiteral("This whiteboard is too large to save."));
    data = QString::fromUtf8(text);
    return std::nullopt;
}

// The title a body names (a blank one is the untitled board's), or why it cannot be one.
std::variant<QString, ServiceReply> titleFrom(const QJsonObject &body, const QString &kept)
{
    const QJsonValue given = body.value(QStringLiteral("title"));
    if (!given.isUndefined() && !given.isNull() && !given.isString())
        return ServiceReply::error(400, QStringLiteral("title must be a string"));
    // A missing or null title keeps the given one, while a string of blanks counts as a title and
    // becomes the untitled one. Saving "  " over "Plan" therefore renames the board, and leaving
    // the title out does not.
    const QString title = given.isString() ? given.toString().trimmed() : kept;
    if (title.isEmpty())
        return QStringLiteral("Untitled whiteboard");
    if (const QString problem = ServiceFields::shownProblem(QStringLiteral("The title"), title); !problem.isEmpty())
        return ServiceReply::error(400, problem);
    return title;
}

ServiceReply create(TandroService &s, const ServiceRequest &req)
{
    // A body that cannot be read makes no board of its own.
    if (!req.body.trimmed().isEmpty() && !req.jsonObject())
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    // An empty body is allowed and gives an untitled, empty board.
    const QJsonObject body = req.jsonObject().value_or(QJsonObject{});
    const auto named = titleFrom(body, {});
    if (const auto *refused = std::get_if<ServiceReply>(&named))
        return *refused;
    const QString title = std::get<QString>(named);
    QString data = QStringLiteral("{}");
    if (auto refused = readData(body, data))
        return *refused;
    // Checked before anything is written, with this text's bytes and one board on top of what the
    // owner has.
    if (auto refused = overOwnerBound(s, req.userId, data.toUtf8().size(), 1))
        return *refused;
    const QString id = newId();
    // The row is written with an empty data column and version 1; storeData() then puts the text
    // in its own table, and runs only if the row went in.
    const qint64 now = ServiceTimes::toStored(s.now());
    if (!s.db().exec(QStringLiteral("INSERT INTO whiteboards (id, ownerId, title, data, version, meetingId, "
                                    "createdUtcSec, updatedUtcSec, updatedBy) VALUES (?, ?, ?, '', 1, ?, ?, ?, ?)"),
                     {id, req.userId, title, body.value(QStringLiteral("meetingId")).toString(QStringLiteral("")),
                      now, now, req.userId}) ||
        !storeData(s, id, data))
        return s.storageFailure();
    QJsonObject o = meta(s, *load(s, id), req.userId);
    o.insert(QStringLiteral("version"), 1);
    return ServiceReply::json(o, 201);
}

ServiceReply save(TandroService &s, const ServiceRequest &req)
{
    const Access a = access(s, req);
    if (a.refusal)
        return *a.refusal;
    // A trashed board cannot be changed by anybody, its owner included, until it is restored.
    if (a.role == QLatin1String("viewer") || a.board->trashed)
        return ServiceReply::error(403, QStringLiteral("You can't edit this whiteboard."));
    if (!req.body.trimmed().isEmpty() && !req.jsonObject())
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    const QJsonObject body = req.jsonObject().value_or(QJsonObject{});
    const QJsonValue version = body.value(QStringLiteral("version"));
    // A whole number that a version can be: 1.5 is none, and 1e300 no number to cast.
    const double named = version.toDouble(-1);
    // A missing version or one sent as a string such as "3" is no number and is refused. Up to
    // 2^53 a double holds every whole number exactly, so the cast below loses nothing.
    if (!version.isDouble() || named < 1 || named > double(1LL << 53) || std::floor(named) != named)
        return ServiceReply::error(400, QStringLiteral("A save names the version it changes."));
    // If the client names 4 and the board is at 6, nothing is written, and the reply carries the
    // current version, title and data for the client to work from.
    if (qint64(named) != a.board->version) {
        QJsonObject o{{QStringLiteral("message"), QStringLiteral("The whiteboard was changed meanwhile.")},
                      {QStringLiteral("version"), a.board->version},
                      {QStringLiteral("title"), a.board->title},
                      {QStringLiteral("data"), dataObject(a.board->data)}};
        return ServiceReply::json(o, 409);
    }
    QString data = a.board->data;
    if (auto refused = readData(body, data))
        return *refused;
    // Only growth is checked, so an owner at the bound can still save a smaller board. Going from
    // 1000 to 1400 bytes asks for 400 more. The bytes count against the board's owner, even when
    // an editor saves.
    if (const qint64 grows = qint64(data.toUtf8().size()) - a.board->data.toUtf8().size(); grows > 0) {
        if (auto refused = overOwnerBound(s, a.board->ownerId, grows, 0))
            return *refused;
    }
    // Checked before the first write, so a bad title leaves the board and its version untouched.
    const auto titled = titleFrom(body, a.board->title);
    if (const auto *refused = std::get_if<ServiceReply>(&titled))
        return *refused;
    const QString title = std::get<QString>(titled);
    const qint64 now = ServiceTimes::toStored(s.now());
    // The version in the condition keeps two writers from both passing the check above.
    const auto changed =
        s.db().write(QStringLiteral("UPDATE whiteboards SET title = ?, version = version + 1, "
                                    "updatedUtcSec = ?, updatedBy = ? WHERE id = ? AND version = ?"),
                     {title, now, req.userId, a.board->id, a.board->version});
    if (!changed)
        return s.storageFailure();
    // No row matched, so the board was saved or deleted by another request after access() loaded
    // it. That state was not read again, so this reply carries only the message.
    if (*changed == 0)
        return ServiceReply::error(409, QStringLiteral("The whiteboard was changed meanwhile."));
    // Comes after the version update, so a writer that lost the race never touches the text. A
    // save that only renames the board skips the write.
    if (data != a.board->data && !storeData(s, a.board->id, data))
        return s.storageFailure();
    // The update ran only where the version was still the loaded one, so one more than that is
    // what is now stored.
    return ServiceReply::json(
        QJsonObject{{QStringLiteral("id"), a.board->id},
                    {QStringLiteral("version"), a.board->version + 1},
                    {QStringLiteral("updatedAt"), ServiceTimes::iso(ServiceTimes::fromStored(now))}});
}

ServiceReply ownerAction(TandroService &s, const ServiceRequest &req, const QString &what)
{
    const Access a = access(s, req);
    if (a.refusal)
        return *a.refusal;
    // A user the board is shared with gets 403 here; one without access already got 404 above.
    if (a.role != QLatin1String("owner"))
        return ServiceReply::error(403, QStringLiteral("Only the owner can do that."));
    const QString id = a.board->id;
    bool ok = true;
    // Deletes for good, whether or not the board was trashed before. The board's row goes first,
    // then its text, shares and stars; a failing step stops the rest and is reported.
    if (what == QLatin1String("delete")) {
        ok = s.db().exec(QStringLiteral("DELETE FROM whiteboards WHERE id = ?"), {id}) &&
             s.db().exec(QStringLiteral("DELETE FROM whiteboard_data WHERE boardId = ?"), {id}) &&
             s.db().exec(QStringLiteral("DELETE FROM whiteboard_shares WHERE boardId = ?"), {id}) &&
             s.db().exec(QStringLiteral("DELETE FROM whiteboard_stars WHERE boardId = ?"), {id});
    } else {
        // Any other action but "trash" clears the mark. The version and the change time stay as
        // they are, so a client that had the board open can go on saving after a restore.
        ok = s.db().exec(QStringLiteral("UPDATE whiteboards SET trashed = ? WHERE id = ?"),
                         {what == QLatin1String("trash") ? 1 : 0, id});
    }
    return ok ? ServiceReply::json(QJsonObject{{QStringLiteral("id"), id}}) : s.storageFailure();
}

ServiceReply star(TandroService &s, const ServiceRequest &req, bool on)
{
    const Access a = access(s, req);
    if (a.refusal)
        return *a.refusal;
    // A star belongs to the caller alone, and any role may set one. Starring twice or removing a
    // star that is not there changes nothing and still succeeds.
    const bool ok = on ? s.db().exec(QStringLiteral("INSERT OR IGNORE INTO whiteboard_stars (boardId, userId) "
                                                    "VALUES (?, ?)"),
                                     {a.board->id, req.userId})
                       : s.db().exec(QStringLiteral("DELETE FROM whiteboard_stars WHERE boardId = ? AND userId = ?"),
                                     {a.board->id, req.userId});
    return ok ? ServiceReply::json(QJsonObject{{QStringLiteral("starred"), on}}) : s.storageFailure();
}

ServiceReply duplicate(TandroService &s, const ServiceRequest &req)
{
    const Access a = access(s, req);
    if (a.refusal)
        return *a.refusal;
    const QString id = newId();
    const qint64 now = ServiceTimes::toStored(s.now());
    // Cut to 200 characters with the suffix included: a title of 196 ends in " (co".
    const QString title = (a.board->title + QStringLiteral(" (copy)")).left(200);
    // The copy belongs to the caller, so it counts against their bound, not that of the original's
    // owner. Any role may copy.
    if (auto refused = overOwnerBound(s, req.userId, a.board->data.toUtf8().size(), 1))
        return *refused;
    // Only the title and the text are carried over. The copy starts at version 1 with no meeting,
    // shares or stars.
    if (!s.db().exec(QStringLiteral("INSERT INTO whiteboards (id, ownerId, title, data, version, createdUtcSec, "
                                    "updatedUtcSec, updatedBy) VALUES (?, ?, ?, '', 1, ?, ?, ?)"),
                     {id, req.userId, title, now, now, req.userId}) ||
        !storeData(s, id, a.board->data))
        return s.storageFailure();
    QJsonObject o = meta(s, *load(s, id), req.userId);
    o.insert(QStringLiteral("version"), 1);
    return ServiceReply::json(o, 201);
}

} // namespace

void install(TandroService &service)
{
    // The handlers keep this pointer, so the service must live as long as they can be called.
    TandroService *s = &service;
    const auto session = TandroService::Access::Session;
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/whiteboards"), session,
                  [s](const ServiceRequest &r) { return list(*s, r); });
    // Creating and saving are the two routes whose bodies carry a board's text, so they are the
    // ones given kBoardRules.
    service.route(
        QStringLiteral("POST"), QStringLiteral("/v1/whiteboards"), session,
        [s](const ServiceRequest &r) { return create(*s, r); }, kBoardRules);
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/whiteboards/:id"), session,
                  [s](const ServiceRequest &r) { return get(*s, r); });
    service.route(
        QStringLiteral("PUT"), QStringLiteral("/v1/whiteboards/:id"), session,
        [s](const ServiceRequest &r) { return save(*s, r); }, kBoardRules);
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/whiteboards/:id"), session,
                  [s](const ServiceRequest &r) { return ownerAction(*s, r, QStringLiteral("delete")); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/whiteboards/:id/trash"), session,
                  [s](const ServiceRequest &r) { return ownerAction(*s, r, QStringLiteral("trash")); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/whiteboards/:id/restore"), session,
                  [s](const ServiceRequest &r) { return ownerAction(*s, r, QStringLiteral("restore")); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/whiteboards/:id/star"), session,
                  [s](const ServiceRequest &r) { return star(*s, r, true); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/whiteboards/:id/star"), session,
                  [s](const ServiceRequest &r) { return star(*s, r, false); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/whiteboards/:id/duplicate"), session,
                  [s](const ServiceRequest &r) { return duplicate(*s, r); });
    // The sharing routes are added from here, so a caller installs the boards once and gets both.
    ServiceBoardsShares::install(service);
}

bool ensureSchema(TandroService &service)
{
    // Boards of an older database keep their data in the board's own row: moved once.
    ServiceDb &db = service.db();
    // The order matters: a text is blanked only after the copying statement succeeded. A row
    // already in whiteboard_data is kept, and later runs find no text left to move. The cast makes
    // LENGTH count bytes rather than characters, as storeData() does.
    return db.ensureSchema(kSchema) &&
           db.exec(QStringLiteral("INSERT OR IGNORE INTO whiteboard_data (boardId, data, bytes) SELECT id, data, "
                                  "LENGTH(CAST(data AS BLOB)) FROM whiteboards WHERE data != ''")) &&
           db.exec(QStringLiteral("UPDATE whiteboards SET data = '' WHERE data != ''"));
}

bool share(TandroService &service, const QString &boardId, const QString &userId, const QString &role)
{
    // Sharing again with the same user replaces the role. The role is stored as given and roleOf()
    // returns it unchanged; since save() turns away only "viewer", callers must pass one of the
    // roles used here.
    return service.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO whiteboard_shares (boardId, userId, role) VALUES (?, ?, ?)"),
        {boardId, userId, role});
}

} // namespace ServiceBoards
