#pragma once
// A person's initials and avatar colour, both derived from the display name alone.

#include <QObject>
#include <QQmlEngine>
#include <QString>

class PgAvatarKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr quint32 kPalette[8] = {0xD35400, 0xF39C12, 0x16A085, 0x2980B9,
                                            0x8E44AD, 0x27AE60, 0xC0392B, 0x34495E};

    explicit PgAvatarKit(QObject *parent = nullptr);

    // Upper-cased first letters of the first two words (words split by blanks and tabs only);
    // "?" when there are none.
    Q_INVOKABLE static QString initials(const QString &name);
    // A palette entry by a hash of the lower-cased name, so case never changes the colour.
    Q_INVOKABLE static quint32 palette(const QString &name);
};
