#pragma once
// The pages' icon codes and the symbol each one shows.

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class PgGlyph : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PgGlyph(QObject *parent = nullptr);

    static const QHash<quint32, QString> &map();
    // "questionmark.square.dashed" for a code missing from the table.
    Q_INVOKABLE static QString symbol(quint32 code);
};
