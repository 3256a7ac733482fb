#pragma once
// A person's initials and avatar colour, both derived from the display name alone.

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <string_view>

class PgAvatarKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // How a name is cut into words for its initials; the pages and the whiteboard differ.
    struct Words
    {
        std::u32string_view splits; // characters that end a word
        char32_t stop = 0;          // a character that ends the name there (0: none)
        bool countUpperCase = true; // a start that upper-cases to more letters (ß → SS) counts each
    };

    explicit PgAvatarKit(QObject *parent = nullptr);

    // Up to two upper-cased word starts by `words`; "?" when there are none.
    static QString initials(const QString &name, const Words &words);

    // Upper-cased first letters of the first two words (words split by blanks and tabs only);
    // "?" when there are none.
    Q_INVOKABLE static QString initials(const QString &name);
    // A palette entry by a hash of the lower-cased name, so case never changes the colour.
    Q_INVOKABLE static quint32 palette(const QString &name);
};
