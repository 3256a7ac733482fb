#include "ServiceDb.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QTextStream>

namespace {

QAtomicInt g_connections;

const QStringList kCoreSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS orgs (id TEXT PRIMARY KEY, name TEXT NOT NULL, "
                   "brandName TEXT NOT NULL DEFAULT '')"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, "
                   "name TEXT NOT NULL, avatarUrl TEXT, passwordSalt BLOB, passwordHash BLOB, activeOrg TEXT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS memberships (userId TEXT NOT NULL, orgId TEXT NOT NULL, "
                   "role TEXT NOT NULL, PRIMARY KEY (userId, orgId))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS sessions (tokenHash BLOB PRIMARY KEY, userId TEXT NOT NULL, "
                   "createdAt INTEGER NOT NULL, deviceName TEXT, os TEXT, client TEXT)"),
};

} // namespace

ServiceDb::ServiceDb()
    : m_name(QStringLiteral("tandro-service-%1").arg(g_connections.fetchAndAddRelaxed(1)))
{
}

ServiceDb::~ServiceDb()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool ServiceDb::open(const QString &file, QString *error)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(file);
    if (!m_db.open()) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    return ensureSchema(kCoreSchema);
}

bool ServiceDb::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql)) {
        QTextStream(stderr) << "service: sql prepare failed: " << q.lastError().text() << " in " << sql << '\n';
        return false;
    }
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        QTextStream(stderr) << "service: sql failed: " << q.lastError().text() << " in " << sql << '\n';
        return false;
    }
    return true;
}

QSqlQuery ServiceDb::query(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        QTextStream(stderr) << "service: sql prepare failed: " << q.lastError().text() << " in " << sql << '\n';
        return q;
    }
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        QTextStream(stderr) << "service: sql failed: " << q.lastError().text() << " in " << sql << '\n';
    return q;
}

std::optional<QVariant> ServiceDb::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = query(sql, binds);
    if (q.isActive() && q.next())
        return q.value(0);
    return std::nullopt;
}

bool ServiceDb::ensureSchema(const QStringList &statements)
{
    for (const QString &s : statements) {
        if (!exec(s))
            return false;
    }
    return true;
}
