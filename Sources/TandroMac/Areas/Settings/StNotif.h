#pragma once
// The stored forms behind the Notifications & sounds page: chat exceptions, keywords and
// contacts, the do-not-disturb half hours and the reminder lead times.

#include <QMap>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class SettingsStore;

class StNotif : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList halfHours READ halfHours CONSTANT)
    Q_PROPERTY(QStringList leadItems READ leadItems CONSTANT)

public:
    explicit StNotif(SettingsStore &settings, QObject *parent = nullptr)
        : QObject(parent)
        , m_settings(settings)
    {
    }
    static StNotif *create(QQmlEngine *, QJSEngine *);

    // Cut at each separator, trimmed, empty pieces dropped; order and repeats stay.
    Q_INVOKABLE static QStringList split(const QString &text, const QString &separator);
    static QStringList halfHours();
    static QStringList leadItems();
    static QList<int> leadMinutes();
    Q_INVOKABLE static int leadIndex(int minutes);
    Q_INVOKABLE void chooseLead(int index);

    static QMap<QString, int> exceptions(const SettingsStore &settings);
    static void setException(SettingsStore &settings, int kind, const QString &id, int mode);
    static void setContact(SettingsStore &settings, const QString &id, bool on);

    Q_INVOKABLE int exceptionCount() const { return int(exceptions(m_settings).size()); }
    Q_INVOKABLE int keywordCount() const;
    Q_INVOKABLE int contactCount() const;
    Q_INVOKABLE QString keywords() const;
    // Stores the keywords normalised and returns the stored text.
    Q_INVOKABLE QString saveKeywords(const QString &text);

private:
    SettingsStore &m_settings;
};
