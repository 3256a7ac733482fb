#include "ServiceDb.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

QAtomicInt g_connections;

constexpr int kBusyTimeoutMs = 5000;
// SQLite's result codes for a database locked by another connection.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteFull = 13;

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

// Whether a statement may change the database: anything but a read or a transaction's own
// statement. Settings (PRAGMA) take no lock of their own.
bool changesData(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    qsizetype end = i;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    const QString word = sql.mid(i, end - i).toUpper();
    static const QStringList reads = {QStringLiteral("SELECT"), QStringLiteral("PRAGMA"), QStringLiteral("EXPLAIN"),
                                      QStringLiteral("VALUES")};
    return !reads.contains(word);
}

bool isFull(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && (code & 0xff) == kSqliteFull;
}

} // namespace

ServiceDb::ServiceDb()
    : m_name(QStringLiteral("tandro-service-%1").arg(g_connections.fetchAndAddRelaxed(1)))
    , m_busyMs(kBusyTimeoutMs)
{
}

ServiceDb::~ServiceDb()
{
    // Workers release their own connections before they end; any left are closed here.
    for (auto &[thread, c] : m_workers)
        close(*c);
    m_workers.clear();
    close(m_main);
}

void ServiceDb::close(Conn &c)
{
    if (!c.db.isValid())
        return;
    c.db.close();
    c.db = QSqlDatabase();
    QSqlDatabase::removeDatabase(c.name);
}

bool ServiceDb::openConn(Conn &c, QString *error) const
{
    c.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.name);
    c.db.setDatabaseName(m_file);
    c.busyMs = m_busyMs.load();
    c.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(c.busyMs));
    if (!c.db.open()) {
        if (error)
            *error = c.db.lastError().text();
        return false;
    }
    QSqlQuery q(c.db);
    // With the write-ahead log a commit need not wait for the disk; a crash loses at most the
    // last commits, never the database.
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON")) || !q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

ServiceDb::Conn &ServiceDb::conn() const
{
    QThread *here = QThread::currentThread();
    if (here == m_owner || !m_owner)
        return m_main;
    QMutexLocker locked(&m_lock);
    auto &slot = m_workers[here];
    if (!slot) {
        slot = std::make_unique<Conn>();
        slot->name = m_name + QStringLiteral("-w%1").arg(++m_workerSeq);
        locked.unlock();
        QString error;
        if (!openConn(*slot, &error))
            QTextStream(stderr) << "service: worker connection failed: " << error << '\n';
    } else {
        locked.unlock();
    }
    Conn &c = *slot;
    // The map's nodes stay put, so the reference outlives the lock.
    if (c.busyMs != m_busyMs.load() && c.db.isOpen()) {
        c.busyMs = m_busyMs.load();
        QSqlQuery(c.db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(c.busyMs));
    }
    return c;
}

void ServiceDb::releaseThread()
{
    QThread *here = QThread::currentThread();
    if (here == m_owner)
        return;
    std::unique_ptr<Conn> mine;
    {
        QMutexLocker locked(&m_lock);
        auto it = m_workers.find(here);
        if (it == m_workers.end())
            return;
        mine = std::move(it->second);
        m_workers.erase(it);
    }
    close(*mine);
}

bool ServiceDb::open(const QString &file, QString *error)
{
    m_owner = QThread::currentThread();
    m_file = file;
    if (file == QLatin1String(":memory:") || file.isEmpty()) {
        m_memoryDir = std::make_unique<QTemporaryDir>();
        if (!m_memoryDir->isValid()) {
            if (error)
                *error = QStringLiteral("cannot make a temporary folder for the database");
            return false;
        }
        m_file = m_memoryDir->filePath(QStringLiteral("service.sqlite"));
    }
    m_main.name = m_name;
    if (!openConn(m_main, error))
        return false;
    // Readers then never wait for a writer, and a crash leaves the database whole.
    const auto mode = scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!mode || mode->toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("cannot switch the database to write-ahead logging");
        return false;
    }
    return ensureSchema(kCoreSchema);
}

bool ServiceDb::setBusyTimeout(int ms)
{
    m_busyMs = qMax(0, ms);
    Conn &c = conn();
    c.busyMs = m_busyMs;
    return exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(c.busyMs));
}

bool ServiceDb::lockWriter(Conn &c)
{
    // Waits in turn, as SQLite's busy time-out would, but in the order the writers came.
    if (m_writer.tryLock(qMax(0, m_busyMs.load())))
        return true;
    noteFailure(c, true, false);
    QTextStream(stderr) << "service: sql failed: the write lock was not free in time\n";
    return false;
}

void ServiceDb::noteFailure(Conn &c, bool busy, bool full)
{
    ++c.failures;
    c.lastBusy = busy;
    c.lastFull = full;
}

bool ServiceDb::begin()
{
    Conn &c = conn();
    if (c.inTransaction)
        return false;
    if (!lockWriter(c))
        return false;
    QSqlQuery q(c.db);
    if (!run(q, QStringLiteral("BEGIN IMMEDIATE"), {})) {
        m_writer.unlock();
        return false;
    }
    c.inTransaction = true;
    return true;
}

bool ServiceDb::commit()
{
    Conn &c = conn();
    if (!c.inTransaction)
        return false;
    QSqlQuery q(c.db);
    const bool stored = run(q, QStringLiteral("COMMIT"), {});
    if (!stored)
        QSqlQuery(c.db).exec(QStringLiteral("ROLLBACK"));
    c.inTransaction = false;
    m_writer.unlock();
    return stored;
}

void ServiceDb::rollback()
{
    Conn &c = conn();
    QSqlQuery(c.db).exec(QStringLiteral("ROLLBACK"));
    if (c.inTransaction) {
        c.inTransaction = false;
        m_writer.unlock();
    }
}

bool ServiceDb::run(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    Conn &c = conn();
    if (!q.prepare(sql)) {
        noteFailure(c, isBusy(q.lastError()), isFull(q.lastError()));
        QTextStream(stderr) << "service: sql prepare failed: " << q.lastError().text() << " in " << sql << '\n';
        return false;
    }
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        noteFailure(c, isBusy(q.lastError()), isFull(q.lastError()));
        QTextStream(stderr) << "service: sql failed: " << q.lastError().text() << " in " << sql << '\n';
        return false;
    }
    // All rows now: the statement ends, and with it the read it holds open, so that this
    // connection's next change or another's commit never finds it in the way.
    if (q.isSelect()) {
        q.last();
        if (q.lastError().isValid()) {
            noteFailure(c, isBusy(q.lastError()), isFull(q.lastError()));
            QTextStream(stderr) << "service: sql failed: " << q.lastError().text() << " in " << sql << '\n';
            return false;
        }
        q.seek(QSql::BeforeFirstRow);
    }
    return true;
}

bool ServiceDb::runLocked(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    Conn &c = conn();
    if (c.inTransaction || !changesData(sql))
        return run(q, sql, binds);
    if (!lockWriter(c))
        return false;
    const bool ok = run(q, sql, binds);
    m_writer.unlock();
    return ok;
}

bool ServiceDb::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db());
    return runLocked(q, sql, binds);
}

std::optional<int> ServiceDb::write(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db());
    if (!runLocked(q, sql, binds))
        return std::nullopt;
    return q.numRowsAffected();
}

QSqlQuery ServiceDb::query(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db());
    runLocked(q, sql, binds);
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
