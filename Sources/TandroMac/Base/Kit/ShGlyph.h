#pragma once
// The shell's icon codes (private-use code points) and the symbol each one shows.

#include <QObject>
#include <QQmlEngine>
#include <QString>

class ShGlyph : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShGlyph(QObject *parent = nullptr);
    // "questionmark" for a code missing from the table.
    Q_INVOKABLE static QString symbol(quint32 code);
    static QList<quint32> codes();
};
