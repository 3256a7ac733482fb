/*
 * Holds the rows of people a board is shared with and sends the requests that read, add and delete
 * them. load(), invite() and remove() check their input and start a coroutine, which waits for the
 * answer, stores rows or a note and emits changed(). The constructor ties changed() to rebuilding
 * the people model, so new state reaches the model only once that signal is emitted. A successful
 * invitation loads the rows again, while a successful removal edits the ones held here.
 */
#include "PgWbShare.h"

#include "PgApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

namespace {

// Ids go into the path as one encoded segment each, so an id cannot reach another route.
QString sharesPath(const QString &id)
{
    // An id "a/b" becomes "a%2Fb". The encoded bytes are plain ASCII, so fromLatin1 loses nothing.
    return QStringLiteral("/whiteboards/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
           QStringLiteral("/shares");
}

} // namespace

PgWbShare::PgWbShare(QObject *parent)
    : QObject(parent)
    , m_people(new ShRowModel<PersonRow>(this))
{
    // Every change, the rows' or the owner's and the user's the view sets, lists them again.
    const auto list = [this] {
        QList<PersonRow> people;
        for (const QVariant &p : peopleOf(m_rows, m_ownerId, m_ownerName, m_meId, m_meName)) {
            const QVariantMap r = p.toMap();
            const auto text = [&r](const char *key) { return r.value(QLatin1String(key)).toString(); };
            people << PersonRow{text("userId"), text("name"), text("email"), text("role"),
                                r.value(QStringLiteral("you")).toBool()};
        }
        m_people->setRows(std::move(people));
    };
    connect(this, &PgWbShare::changed, this, list);
    // Nothing has emitted changed() yet, so the model is filled once by hand; with no owner known
    // it starts with the user's own entry.
    list();
}

bool PgWbShare::validEmail(const QString &e)
{
    const qsizetype at = e.indexOf(QLatin1Char('@'));
    return !e.isEmpty() && at > 0 && e.mid(at).contains(QLatin1Char('.'));
}

QVariantList PgWbShare::rowsOf(const QByteArray &body, bool *ok)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    *ok = err.error == QJsonParseError::NoError && doc.isArray();
    QVariantList out;
    // An empty array leaves ok true with no rows, which tells a board shared with nobody from an
    // answer that could not be read.
    if (!*ok)
        return out;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        const auto s = [&o](const char *key) {
            return o.value(QLatin1String(key)).toString();
        };
        // A missing role, or one that is not a string, reads as empty and is listed as viewer.
        const QString role = s("role");
        out << QVariantMap{{QStringLiteral("userId"), s("userId")},
                           {QStringLiteral("name"), s("name")},
                           {QStringLiteral("email"), s("email")},
                           {QStringLiteral("role"), role.isEmpty() ? QStringLiteral("viewer") : role}};
    }
    return out;
}

QVariantList PgWbShare::peopleOf(const QVariantList &rows, const QString &ownerId, const QString &ownerName,
                                  const QString &meId, const QString &meName)
{
    // Must give the same key as PersonRow::key(), so that what is unique here is unique in the
    // model too.
    const auto key = [](const QVariantMap &r) {
        const QString id = r.value(QStringLiteral("userId")).toString();
        return id.isEmpty() ? QStringLiteral("@") + r.value(QStringLiteral("email")).toString() : id;
    };
    QVariantList out;
    QSet<QString> listed;
    const auto add = [&](QVariantMap r) {
        const QString k = key(r);
        // A bare "@" means neither id nor e-mail, so there is nobody to list. Of two rows with one
        // key the first stays, which lets the owner's entry win over a shared row for the same id.
        if (k.isEmpty() || k == u'@' || listed.contains(k))
            return;
        listed.insert(k);
        const QString id = r.value(QStringLiteral("userId")).toString();
        // Without the check for an empty meId, an invitee's row with no user id would match it and
        // be marked as the user.
        r.insert(QStringLiteral("you"), !meId.isEmpty() && id == meId);
        out << r;
    };
    if (!ownerId.isEmpty())
        add({{QStringLiteral("userId"), ownerId},
             {QStringLiteral("name"), ownerId == meId && ownerName.isEmpty() ? meName : ownerName},
             {QStringLiteral("email"), QString()},
             {QStringLiteral("role"), QStringLiteral("owner")}});
    else {
        // Goes round add(), so the user is listed even while meId is empty. Registering meId keeps
        // a shared row of the same user from being listed again.
        listed.insert(meId);
        out << QVariantMap{{QStringLiteral("userId"), meId}, {QStringLiteral("name"), meName},
                           {QStringLiteral("email"), QString()}, {QStringLiteral("role"), QString()},
                           {QStringLiteral("you"), true}};
    }
    for (const QVariant &r : rows)
        add(r.toMap());
    return out;
}

void PgWbShare::load()
{
    // m_loading starts out true, so it has to be cleared here or the panel would show as loading
    // for good.
    if (m_boardId.isEmpty()) {
        m_loading = false;
        emit changed();
        return;
    }
    m_loading = true;
    m_failed = false;
    emit changed();
    runLoad(m_boardId);
}

QCoro::Task<> PgWbShare::runLoad(QString id)
{
    // The panel can be destroyed while the request runs; no member may be touched after co_await
    // until this pointer is checked.
    QPointer<PgWbShare> self(this);
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), sharesPath(id));
    if (!self)
        co_return;
    bool parsed = false;
    // parsed stays false when the request itself fails, so m_failed below covers both that and an
    // unreadable body. Either way the old rows are dropped.
    const QVariantList rows = env.ok ? rowsOf(env.body, &parsed) : QVariantList();
    m_rows = rows;
    m_failed = !parsed;
    m_loading = false;
    emit changed();
}

void PgWbShare::invite()
{
    const QString email = m_email.trimmed();
    if (!validEmail(email)) {
        m_note = QStringLiteral("Enter a valid email address.");
        emit changed();
        return;
    }
    m_inviting = true;
    emit changed();
    runInvite(m_boardId, email, m_roleIndex == 1 ? QStringLiteral("viewer") : QStringLiteral("editor"));
}

QCoro::Task<> PgWbShare::runInvite(QString id, QString email, QString role)
{
    QPointer<PgWbShare> self(this);
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("role"), role);
    const PgEnv env = co_await PgApi::send(QStringLiteral("POST"), sharesPath(id), QJsonValue(body));
    if (!self)
        co_return;
    m_inviting = false;
    // The address is cleared only on success; after a failure it stays in the field to be
    // corrected and sent again.
    if (env.ok) {
        m_note.clear();
        m_email.clear();
        emit changed();
        load();
        co_return;
    }
    m_note = env.status == 404 ? QStringLiteral("No one in your academy uses that email.")
                               : PgApi::errorMessage(QString::fromUtf8(env.body),
                                                     QStringLiteral("Could not share. Please try again."));
    emit changed();
}

void PgWbShare::remove(const QString &userId)
{
    // A row without a user id is ignored, since the request path needs one.
    if (!m_boardId.isEmpty() && !userId.isEmpty())
        runRemove(m_boardId, userId);
}

QCoro::Task<> PgWbShare::runRemove(QString id, QString userId)
{
    QPointer<PgWbShare> self(this);
    const PgEnv env =
        co_await PgApi::send(QStringLiteral("DELETE"),
                             sharesPath(id) + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    if (!self)
        co_return;
    // The row is taken out only after the server has agreed, so a failed removal leaves the list
    // as it was.
    if (env.ok) {
        m_rows.erase(std::remove_if(
                         m_rows.begin(), m_rows.end(),
                         [&userId](const QVariant &r) { return r.toMap().value(QStringLiteral("userId")) == userId; }),
                     m_rows.end());
    } else {
        m_note = PgApi::errorMessage(QString::fromUtf8(env.body),
                                     QStringLiteral("Could not remove access. Please try again."));
    }
    emit changed();
}
