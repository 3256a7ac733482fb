#pragma once
// The user's settings: one flat map of dotted keys to JSON values, loaded once from
// settings.json and written back in full after every change. Getters may run on any thread;
// the change signal always arrives on the main thread.

#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

class SettingsStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // A store over the given file; shared() uses TdxPaths::settingsFile().
    explicit SettingsStore(const QString &path, QObject *parent = nullptr);
    static SettingsStore &shared();
    static SettingsStore *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE bool boolValue(const QString &key, bool fallback) const;
    Q_INVOKABLE qint64 intValue(const QString &key, qint64 fallback) const;
    Q_INVOKABLE double doubleValue(const QString &key, double fallback) const;
    Q_INVOKABLE QString stringValue(const QString &key, const QString &fallback) const;
    // The raw stored value; undefined when missing.
    QJsonValue value(const QString &key) const;

    // Stores the value, or removes the key when it is absent (or undefined); then saves and
    // announces the change.
    void set(const QString &key, const std::optional<QJsonValue> &value);
    Q_INVOKABLE void setValue(const QString &key, const QVariant &value);
    Q_INVOKABLE void remove(const QString &key) { set(key, std::nullopt); }

    QString path() const { return m_path; }

signals:
    void changed();

private:
    void load();
    void save(const QJsonObject &snapshot, quint64 generation);

    mutable QMutex m_lock;
    QJsonObject m_values;
    QString m_path;
    quint64 m_generation = 0;

    // Serialises file writes, so the file always ends with the newest snapshot.
    QMutex m_writeLock;
    quint64 m_written = 0;
    bool m_keepDamaged = false;
};
