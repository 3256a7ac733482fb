#include "ServiceDb.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QTextStream>

namespace {

QAtomicInt g_connections;

constexpr int kBusyTimeoutMs = 5000;
// SQLite's result codes for a database locked by another connection.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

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

bool isBusy(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && ((code & 0xff) == kSqliteBusy || (code & 0xff) == kSqliteLocked);
}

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
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!m_db.open()) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    // Readers then never wait for a writer, and a crash leaves the database whole.
    const auto mode = scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
    const bool memory = file == QLatin1String(":memory:") || file.isEmpty();
    if (!exec(QStringLiteral("PRAGMA foreign_keys = ON")) || !mode ||
        (!memory && mode->toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)) {
        if (error)
            *error = QStringLiteral("cannot switch the database to write-ahead logging");
        return false;
    }
    return ensureSchema(kCoreSchema);
}

bool ServiceDb::setBusyTimeout(int ms)
{
    return exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, ms)));
}

bool ServiceDb::run(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    if (!q.prepare(sql)) {
        ++m_failures;
        m_lastBusy = isBusy(q.lastError());
        QTextStream(stderr) << "service: sql prepare failed: " << q.lastError().text() << " in " << sql << '\n';
        return false;
    }
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        ++m_failures;
        m_lastBusy = isBusy(q.lastError());
        QTextStream(stderr) << "service: sql failed: " << q.lastError().text() << " in " << sql << '\n';
        return false;
    }
    return true;
}

bool ServiceDb::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    return run(q, sql, binds);
}

std::optional<int> ServiceDb::write(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    if (!run(q, sql, binds))
        return std::nullopt;
    return q.numRowsAffected();
}

QSqlQuery ServiceDb::query(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    run(q, sql, binds);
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

bool ServiceDb::hasColumn(const QString &table, const QString &column)
{
    QSqlQuery q = query(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"), {table, column});
    return q.isActive() && q.next();
}
