#pragma once
// The rows of an object's list-model properties, read through their role names and kept by
// property name, so a test can tell which of the object's lists an operation changed.

#include <QAbstractItemModel>
#include <QByteArray>
#include <QMetaProperty>
#include <QObject>
#include <QVariantMap>

#include <map>

// A model's rows as role name to value.
inline QList<QVariantMap> modelRows(const QAbstractItemModel *model)
{
    QList<QVariantMap> out;
    if (!model)
        return out;
    const QHash<int, QByteArray> roles = model->roleNames();
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantMap row;
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            row.insert(QString::fromUtf8(it.value()), model->data(model->index(r, 0), it.key()));
        out << row;
    }
    return out;
}

class ModelRows
{
public:
    // Takes the rows of every QAbstractItemModel property of `object` as they are now.
    explicit ModelRows(const QObject *object)
        : m_object(object)
    {
        const QMetaObject *mo = object->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (model(p))
                m_before.emplace(QByteArray(p.name()), modelRows(model(p)));
        }
    }

    // A property holding a list model; the check below is meaningless for any other name.
    bool has(const QByteArray &property) const { return m_before.find(property) != m_before.end(); }

    bool changed(const QByteArray &property) const
    {
        const auto it = m_before.find(property);
        if (it == m_before.end())
            return false;
        const QMetaObject *mo = m_object->metaObject();
        return modelRows(model(mo->property(mo->indexOfProperty(property.constData())))) != it->second;
    }

private:
    const QAbstractItemModel *model(const QMetaProperty &p) const
    {
        return qobject_cast<const QAbstractItemModel *>(p.read(m_object).value<QObject *>());
    }

    const QObject *m_object;
    std::map<QByteArray, QList<QVariantMap>> m_before;
};
