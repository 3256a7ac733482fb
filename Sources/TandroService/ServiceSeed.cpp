/*
 * Fills an empty database from a JSON object inside one transaction. load() parses the file and
 * hands the object to apply(), which inserts academies, then users with their memberships, then
 * runs the registered sections. The 'seeded' row in `meta` is written last and is what makes later
 * calls return early. Sections must be added before apply() runs, or their content is left out for
 * good on that database.
 */
#include "ServiceSeed.h"

#include "ServicePasswords.h"
#include "TandroService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <vector>

namespace {

std::vector<ServiceSeed::Section> &sections()
{
    // A function-local static exists from its first use, so a section can be added even while
    // other static objects are still being set up.
    static std::vector<ServiceSeed::Section> list;
    return list;
}

// Returns false so that a caller can set the message and leave in one statement; a null `error`
// drops the message.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

void ServiceSeed::addSection(Section section)
{
    sections().push_back(std::move(section));
}

bool ServiceSeed::load(TandroService &service, const QString &file, QString *error)
{
    QFile f(file);
    // The file is read before the seeded check in apply(), so a missing or malformed file is an
    // error even for a database that already has its data.
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read the seed file %1").arg(file));
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return fail(error, QStringLiteral("the seed file %1 is not a JSON object").arg(file));
    return apply(service, doc.object(), error);
}

bool ServiceSeed::apply(TandroService &service, const QJsonObject &seed, QString *error)
{
    ServiceDb &db = service.db();
    if (db.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'seeded'")))
        return true;

    if (!db.begin())
        return fail(error, QStringLiteral("cannot start seeding the database"));
    const QJsonArray orgs = seed.value(QStringLiteral("academies")).toArray();
    for (const QJsonValue &v : orgs) {
        const QJsonObject o = v.toObject();
        if (!db.exec(QStringLiteral("INSERT INTO orgs (id, name, brandName) VALUES (?, ?, ?)"),
                     {o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("name")).toString(),
                      o.value(QStringLiteral("brandName")).toString()})) {
            db.rollback();
            return fail(error, QStringLiteral("bad academy in the seed"));
        }
    }
    for (const QJsonValue &v : seed.value(QStringLiteral("users")).toArray()) {
        const QJsonObject u = v.toObject();
        const QString id = u.value(QStringLiteral("id")).toString();
        const QString email = u.value(QStringLiteral("email")).toString();
        const QString password = u.value(QStringLiteral("password")).toString();
        const QString org = u.value(QStringLiteral("academy")).toString();
        // One incomplete user undoes the whole seed, academies included.
        if (id.isEmpty() || email.isEmpty() || password.isEmpty()) {
            db.rollback();
            return fail(error, QStringLiteral("a seeded user needs an id, an email and a password"));
        }
        const QByteArray salt = ServicePasswords::newSalt();
        const QJsonValue avatar = u.value(QStringLiteral("avatarUrl"));
        if (!db.exec(QStringLiteral("INSERT INTO users (id, email, name, avatarUrl, passwordSalt, passwordHash, "
                                    "activeOrg) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {id, email, u.value(QStringLiteral("name")).toString(),
                      avatar.isString() ? QVariant(avatar.toString()) : QVariant(), salt,
                      ServicePasswords::hash(password, salt), org.isEmpty() ? QVariant() : QVariant(org)})) {
            db.rollback();
            return fail(error, QStringLiteral("cannot seed the user %1").arg(id));
        }
        // A user without an academy gets no membership and a NULL activeOrg. With an academy but
        // no role text, the role is STUDENT.
        if (!org.isEmpty() &&
            !db.exec(QStringLiteral("INSERT INTO memberships (userId, orgId, role) VALUES (?, ?, ?)"),
                     {id, org, u.value(QStringLiteral("role")).toString(QStringLiteral("STUDENT"))})) {
            db.rollback();
            return fail(error, QStringLiteral("cannot seed the membership of %1").arg(id));
        }
    }
    // Sections run in the order they were added, inside the open transaction, and can refer to the
    // users and academies above. A section that returns false sets its own message.
    for (const Section &section : sections()) {
        if (!section(service, seed, error)) {
            db.rollback();
            return false;
        }
    }
    // The marker is committed together with the data, so a failed run leaves no marker and the
    // seed can be tried again.
    if (!db.exec(QStringLiteral("INSERT INTO meta (key, value) VALUES ('seeded', '1')")) || !db.commit()) {
        db.rollback();
        return fail(error, QStringLiteral("cannot save the seeded data"));
    }
    return true;
}
