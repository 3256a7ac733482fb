#pragma once
// The service's SQLite database: the schema, small helpers, and one connection per thread that
// uses it (the thread that opened it, and each worker that serves requests off the event loop).
// One writer at a time: a transaction and every change outside one take the service's write lock
// first, so threads queue for it in order instead of racing for SQLite's lock, and a query reads
// all its rows at once, so that no connection keeps a read open while it or another writes.
// A locked database is waited for up to the busy time-out; every statement that still fails is
// counted per thread, so the service can answer a request whose statements failed with an error.

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <optional>
#include <unordered_map>

class QTemporaryDir;
class QThread;

class ServiceDb
{
public:
    ServiceDb();
    ~ServiceDb();
    ServiceDb(const ServiceDb &) = delete;
    ServiceDb &operator=(const ServiceDb &) = delete;

    // Opens (creating when missing) the file and makes the schema. ":memory:" is a file of its own
    // in a temporary folder that goes with this object, so that worker threads share it.
    bool open(const QString &file, QString *error = nullptr);
    // The database file (for ":memory:", the one in its temporary folder).
    QString file() const { return m_file; }
    // How long a statement waits for another connection's lock before it fails (every thread's).
    bool setBusyTimeout(int ms);
    // The calling thread's connection.
    QSqlDatabase &db() { return conn().db; }

    // A changing request's transaction. It takes the write lock at once, so that two threads'
    // transactions wait for each other instead of failing when a reader turns into a writer.
    // Held until commit() or rollback(): keep it short, and never across waiting for anything.
    bool begin();
    bool commit();
    void rollback();

    // Closes the calling thread's connection; a worker calls it before it ends.
    void releaseThread();

    // Runs one statement with positional bindings; false on failure (logged to stderr).
    bool exec(const QString &sql, const QVariantList &binds = {});
    // Runs a query and returns it positioned before the first row, its rows read already.
    QSqlQuery query(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row, if any.
    std::optional<QVariant> scalar(const QString &sql, const QVariantList &binds = {});

    // Runs a changing statement; the number of rows it changed, or nothing when it failed.
    std::optional<int> write(const QString &sql, const QVariantList &binds = {});

    // Adds tables for an area; statements should be "CREATE TABLE IF NOT EXISTS".
    bool ensureSchema(const QStringList &statements);
    // Whether a table has a column (for moving older databases on).
    bool hasColumn(const QString &table, const QString &column);

    // Statements that failed so far on the calling thread, and whether its last failure was a
    // lock held elsewhere.
    quint64 failures() const { return conn().failures; }
    bool lastFailureWasBusy() const { return conn().lastBusy; }
    // Whether it was for want of room on the disk.
    bool lastFailureWasFull() const { return conn().lastFull; }

private:
    struct Conn
    {
        QSqlDatabase db;
        QString name;
        quint64 failures = 0;
        bool lastBusy = false;
        bool lastFull = false;
        int busyMs = -1;
        bool inTransaction = false;
    };
    Conn &conn() const;
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds);
    // Runs a statement; a change outside this thread's transaction holds the write lock for it.
    bool runLocked(QSqlQuery &q, const QString &sql, const QVariantList &binds);
    bool lockWriter(Conn &c);
    static void noteFailure(Conn &c, bool busy, bool full);
    bool openConn(Conn &c, QString *error) const;
    static void close(Conn &c);

    QString m_name;
    QString m_file;
    std::unique_ptr<QTemporaryDir> m_memoryDir;
    QThread *m_owner = nullptr;
    std::atomic<int> m_busyMs;
    // The one writer: held by a transaction from begin() on, or by one change outside any.
    QMutex m_writer;
    // The opening thread's connection, then the workers' (made on first use, each in its thread).
    mutable Conn m_main;
    mutable QMutex m_lock;
    mutable std::unordered_map<QThread *, std::unique_ptr<Conn>> m_workers;
    mutable int m_workerSeq = 0;
};
