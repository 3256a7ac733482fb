#pragma once
// A settings record's keys: each key string beside the member it fills, whose value in a
// default-made record is the key's default. Reading, writing and the key tests all go through
// this one table, so a key is spelled once.

#include "SettingsRecord.h"
#include "SettingsStore.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <any>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>

// How a member of each type is read from the store; a missing or mistyped value keeps `fallback`.
inline void settingsRead(const SettingsStore &s, const QString &key, bool &v) { v = s.boolValue(key, v); }
inline void settingsRead(const SettingsStore &s, const QString &key, int &v) { v = settingsInt(s.intValue(key, v)); }
inline void settingsRead(const SettingsStore &s, const QString &key, qint64 &v) { v = s.intValue(key, v); }
inline void settingsRead(const SettingsStore &s, const QString &key, double &v) { v = s.doubleValue(key, v); }
inline void settingsRead(const SettingsStore &s, const QString &key, QString &v) { v = s.stringValue(key, v); }
// Absent, or not a number, stays unset.
inline void settingsRead(const SettingsStore &s, const QString &key, std::optional<qint64> &v)
{
    const QJsonValue stored = s.value(key);
    if (stored.isDouble() || stored.isBool())
        v = s.intValue(key, 0);
}

// A number never set (NaN) is stored as nothing.
template <typename T> QJsonValue settingsJson(const T &v)
{
    if constexpr (std::is_same_v<T, std::optional<qint64>>)
        return v ? QJsonValue(*v) : QJsonValue();
    else if constexpr (std::is_floating_point_v<T>)
        return std::isnan(v) ? QJsonValue() : QJsonValue(v);
    else
        return QJsonValue(v);
}

template <typename Record>
class SettingsFields
{
public:
    struct Field
    {
        template <typename T>
        Field(const QString &key, T Record::*member)
            : key(key)
            , read([key, member](Record &r, const SettingsStore &s) { settingsRead(s, key, r.*member); })
            , json([member](const Record &r) { return settingsJson(r.*member); })
            , member(member)
        {
        }
        // A key that, while absent, takes an earlier field's value.
        template <typename T>
        Field(const QString &key, T Record::*member, T Record::*whenAbsent)
            : key(key)
            , read([key, member, whenAbsent](Record &r, const SettingsStore &s) {
                r.*member = r.*whenAbsent;
                settingsRead(s, key, r.*member);
            })
            , json([member](const Record &r) { return settingsJson(r.*member); })
            , member(member)
        {
        }
        // A key whose stored form needs its own reading.
        template <typename T>
        Field(const QString &key, T Record::*member, T (*reader)(const SettingsStore &, const QString &, const T &))
            : key(key)
            , read([key, member, reader](Record &r, const SettingsStore &s) { r.*member = reader(s, key, r.*member); })
            , json([member](const Record &r) { return settingsJson(r.*member); })
            , member(member)
        {
        }

        QString key;
        std::function<void(Record &, const SettingsStore &)> read;
        std::function<QJsonValue(const Record &)> json;
        std::any member;
    };

    SettingsFields(std::initializer_list<Field> fields)
        : m_fields(fields)
    {
    }

    // Every key in order over a default-made record, so a later field may fall back on an
    // earlier one.
    Record read(const SettingsStore &settings) const
    {
        Record r;
        for (const Field &field : m_fields)
            field.read(r, settings);
        return r;
    }

    template <typename T, typename V>
    void write(SettingsStore &settings, T Record::*member, const V &value) const
    {
        if (const Field *field = find(member))
            settings.set(field->key, settingsJson(T(value)));
    }

    // The member under `key` as the file stores it; undefined for a key outside the table.
    QJsonValue json(const Record &record, const QString &key) const
    {
        for (const Field &field : m_fields)
            if (field.key == key)
                return field.json(record);
        return QJsonValue(QJsonValue::Undefined);
    }

    // Every key with its member as the file stores it.
    QList<std::pair<QString, QJsonValue>> values(const Record &record) const
    {
        QList<std::pair<QString, QJsonValue>> out;
        for (const Field &field : m_fields)
            out.append({field.key, field.json(record)});
        return out;
    }

private:
    template <typename T>
    const Field *find(T Record::*member) const
    {
        for (const Field &field : m_fields) {
            const auto *held = std::any_cast<T Record::*>(&field.member);
            if (held && *held == member)
                return &field;
        }
        return nullptr;
    }

    QList<Field> m_fields;
};
