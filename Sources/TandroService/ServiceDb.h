#pragma once
// The service's SQLite database: one connection per service, the schema, and small helpers.
// A locked database is waited for up to the busy time-out; every statement that still fails is
// counted, so the service can answer a request whose statements failed with an error.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

class ServiceDb
{
public:
    ServiceDb();
    ~ServiceDb();
    ServiceDb(const ServiceDb &) = delete;
    ServiceDb &operator=(const ServiceDb &) = delete;

    // Opens (creating when missing) the file, or ":memory:", and makes the schema.
    bool open(const QString &file, QString *error = nullptr);
    // How long a statement waits for another connection's lock before it fails.
    bool setBusyTimeout(int ms);
    QSqlDatabase &db() { return m_db; }

    // Runs one statement with positional bindings; false on failure (logged to stderr).
    bool exec(const QString &sql, const QVariantList &binds = {});
    // Runs a query and returns it positioned before the first row.
    QSqlQuery query(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row, if any.
    std::optional<QVariant> scalar(const QString &sql, const QVariantList &binds = {});

    // Runs a changing statement; the number of rows it changed, or nothing when it failed.
    std::optional<int> write(const QString &sql, const QVariantList &binds = {});

    // Adds tables for an area; statements should be "CREATE TABLE IF NOT EXISTS".
    bool ensureSchema(const QStringList &statements);
    // Whether a table has a column (for moving older databases on).
    bool hasColumn(const QString &table, const QString &column);

    // Statements that failed so far, and whether the last failure was a lock held elsewhere.
    quint64 failures() const { return m_failures; }
    bool lastFailureWasBusy() const { return m_lastBusy; }

private:
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds);

    quint64 m_failures = 0;
    bool m_lastBusy = false;
    QString m_name;
    QSqlDatabase m_db;
};
