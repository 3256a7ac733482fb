#pragma once
// The stored forms behind the Notifications & sounds page: chat exceptions, keywords and
// contacts, the do-not-disturb half hours and the reminder lead times.

#include <QMap>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class StNotif : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList halfHours READ halfHours CONSTANT)
    Q_PROPERTY(QStringList leadItems READ leadItems CONSTANT)

public:
    using QObject::QObject;

    // Cut at each separator, trimmed, empty pieces dropped; order and repeats stay.
    Q_INVOKABLE static QStringList split(const QString &text, const QString &separator);
    static QStringList halfHours();
    static QStringList leadItems();
    static QList<int> leadMinutes();
    Q_INVOKABLE static int leadIndex(int minutes);
    Q_INVOKABLE static void chooseLead(int index);
    // A stored half-hour index clamped to the list.
    Q_INVOKABLE static int hourIndex(const QString &key, int fallback);

    static QMap<QString, int> exceptions();
    static void setException(int kind, const QString &id, int mode);
    static void setContact(const QString &id, bool on);

    Q_INVOKABLE static int exceptionCount() { return int(exceptions().size()); }
    Q_INVOKABLE static int keywordCount();
    Q_INVOKABLE static int contactCount();
    Q_INVOKABLE static QString keywords();
    // Stores the keywords normalised and returns the stored text.
    Q_INVOKABLE static QString saveKeywords(const QString &text);
};
