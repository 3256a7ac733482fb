#pragma once
// QML's way to the schedule-meeting window: open it for a new meeting or for an edit. Does
// nothing while the app has handed it no window; `available` says so, and `unavailableTip` is
// the tooltip of the disabled controls then.

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

class ShScheduleHost;

class ShSchedule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QString unavailableTip READ unavailableTip CONSTANT)

public:
    // No default argument: QML must take the shared instance through create().
    explicit ShSchedule(QObject *parent);
    static ShSchedule &shared();
    static ShSchedule *create(QQmlEngine *, QJSEngine *);

    // The schedule-meeting window above Home; the app's wiring hands it over.
    void setHost(ShScheduleHost *host);

    bool available() const;
    static QString unavailableTip();
    // date: a date for the new meeting's day, or null/undefined for none.
    Q_INVOKABLE static void open(const QVariant &date);
    Q_INVOKABLE static void edit(const QString &meetingId, const QString &topic, const QDateTime &start,
                                 const QDateTime &end, const QString &passcode);

signals:
    void availableChanged();

private:
    ShScheduleHost *m_host = nullptr;
};
