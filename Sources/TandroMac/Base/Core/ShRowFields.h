#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <type_traits>

// A row type's roles: each a name and what it reads, a data member or a getter for a role
// that is worked out from the fields.
template <typename Row>
class ShRowFields
{
public:
    struct Field
    {
        template <typename T>
        Field(const char *name, T Row::*member)
            : name(name)
            , read([member](const Row &row) { return variantOf(row.*member); })
        {
        }
        template <typename Get>
            requires std::is_invocable_v<Get, const Row &>
        Field(const char *name, Get get)
            : name(name)
            , read([get](const Row &row) { return variantOf(get(row)); })
        {
        }

        const char *name;
        std::function<QVariant(const Row &)> read;
    };

    // An enum goes out as its number, which QML compares with its own constants.
    template <typename T>
    static QVariant variantOf(const T &value)
    {
        if constexpr (std::is_enum_v<T>)
            return QVariant(int(value));
        else if constexpr (std::is_constructible_v<QVariant, const T &>)
            return QVariant(value);
        else
            return QVariant::fromValue(value);
    }

    ShRowFields(std::initializer_list<Field> fields)
        : m_fields(fields)
    {
    }

    int size() const { return int(m_fields.size()); }
    QList<QByteArray> names() const
    {
        QList<QByteArray> names;
        for (const Field &field : m_fields)
            names.append(field.name);
        return names;
    }
    // The value of the role at `role` (from Qt::UserRole), or none outside the table.
    QVariant value(const Row &row, int role) const
    {
        const int at = role - Qt::UserRole;
        return at < 0 || at >= size() ? QVariant() : m_fields[at].read(row);
    }

private:
    QList<Field> m_fields;
};
