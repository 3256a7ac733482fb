/*
 * Keeps the settings in memory and mirrors them to a JSON file. The constructor fills the map
 * once, the typed getters all read through value(), and every change goes through set(), which
 * alters the map, writes a snapshot and queues the signal. m_lock guards the map and m_writeLock
 * the file, so readers never wait for the disk.
 */
#include "SettingsStore.h"

#include "TdxLog.h"
#include "TdxPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>
#include <limits>

SettingsStore::SettingsStore(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
{
    TdxPaths::ensureDir(QFileInfo(m_path).absolutePath());
    load();
}

// The instance is created on first use and never deleted, so it stays valid during shutdown. It
// belongs to the thread of that first call, which is where changed() is delivered, so the first
// call must come from the main thread.
SettingsStore &SettingsStore::shared()
{
    static SettingsStore *instance = new SettingsStore(TdxPaths::settingsFile());
    return *instance;
}

SettingsStore *SettingsStore::create(QQmlEngine *, QJSEngine *)
{
    SettingsStore *s = &shared();
    // Without this the QML engine could delete the shared object at its own teardown while C++
    // still uses it.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

// Takes no lock because it runs only from the constructor. With no file the map stays empty and
// every getter returns its fallback.
void SettingsStore::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON that isn't an object, such as an array, counts as damaged too.
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        m_values = doc.object();
        return;
    }
    // Keep the damaged file for the user; the first write moves it aside.
    m_keepDamaged = true;
}

QJsonValue SettingsStore::value(const QString &key) const
{
    QMutexLocker lock(&m_lock);
    return m_values.value(key);
}

bool SettingsStore::boolValue(const QString &key, bool fallback) const
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    // Only exact 0 and 1 pass as switches; 2 or the text "true" gives the fallback.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == 0.0)
            return false;
        if (d == 1.0)
            return true;
    }
    return fallback;
}

qint64 SettingsStore::intValue(const QString &key, qint64 fallback) const
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (!v.isDouble())
        return fallback;
    // Truncates toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d))
        return fallback;
    // Out-of-range numbers saturate rather than overflow.
    constexpr double kMax = 9223372036854774784.0; // largest double below 2^63
    // Casting a double of 2^63 or more to qint64 is undefined, so the check comes before the cast.
    if (d >= kMax)
        return std::numeric_limits<qint64>::max();
    if (d <= -kMax)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

double SettingsStore::doubleValue(const QString &key, double fallback) const
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isDouble())
        return v.toDouble();
    return fallback;
}

QString SettingsStore::stringValue(const QString &key, const QString &fallback) const
{
    const QJsonValue v = value(key);
    return v.isString() ? v.toString() : fallback;
}

void SettingsStore::set(const QString &key, const std::optional<QJsonValue> &value)
{
    QJsonObject snapshot;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_lock);
        if (value && !value->isUndefined())
            m_values.insert(key, *value);
        else
            m_values.remove(key);
        // Taken with the generation under one lock, so a higher number always means a later state.
        snapshot = m_values;
        generation = ++m_generation;
    }
    save(snapshot, generation);
    // Queued even on the same thread, so listeners run after set() has returned and can call it
    // again.
    QMetaObject::invokeMethod(this, [this] { emit changed(); }, Qt::QueuedConnection);
}

void SettingsStore::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        set(key, std::nullopt);
        return;
    }
    set(key, QJsonValue::fromVariant(value));
}

void SettingsStore::save(const QJsonObject &snapshot, quint64 generation)
{
    QMutexLocker lock(&m_writeLock);
    // If snapshot 5 is written before 4, then 4 is dropped; 5 already contains its change.
    if (generation < m_written)
        return; // a newer snapshot is already on disk
    m_written = generation;

    if (m_keepDamaged) {
        const QString aside = m_path + QStringLiteral(".corrupt");
        // QFile::rename() won't replace an existing file, so an earlier copy has to go first.
        QFile::remove(aside);
        if (QFile::rename(m_path, aside) || !QFile::exists(m_path))
            TdxLog::line(QStringLiteral("settings: the damaged settings file was kept as %1").arg(aside));
        m_keepDamaged = false;
    }

    // QJsonObject keeps its keys sorted, so the file lists them in ascending order.
    const QByteArray bytes = QJsonDocument(snapshot).toJson(QJsonDocument::Indented);
    // Writes to a temporary file that replaces the real one on commit(), so an interrupted write
    // leaves the old settings whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(bytes);
    file.commit();
}
