#pragma once
// The service's SQLite database: one connection per service, the schema, and small helpers.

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
    QSqlDatabase &db() { return m_db; }

    // Runs one statement with positional bindings; false on failure (logged to stderr).
    bool exec(const QString &sql, const QVariantList &binds = {});
    // Runs a query and returns it positioned before the first row.
    QSqlQuery query(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row, if any.
    std::optional<QVariant> scalar(const QString &sql, const QVariantList &binds = {});

    // Adds tables for an area; statements should be "CREATE TABLE IF NOT EXISTS".
    bool ensureSchema(const QStringList &statements);

private:
    QString m_name;
    QSqlDatabase m_db;
};
