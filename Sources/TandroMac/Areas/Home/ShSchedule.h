#pragma once
// QML's way to the schedule-meeting window: open it for a new meeting or for an edit. Does
// nothing while no window is installed; `available` says so, and `unavailableTip` is the
// tooltip of the disabled controls then.

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

class ShSchedule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QString unavailableTip READ unavailableTip CONSTANT)

public:
    explicit ShSchedule(QObject *parent = nullptr);

    bool available() const;
    static QString unavailableTip();
    // date: a date for the new meeting's day, or null/undefined for none.
    Q_INVOKABLE static void open(const QVariant &date);
    Q_INVOKABLE static void edit(const QString &meetingId, const QString &topic, const QDateTime &start,
                                 const QDateTime &end, const QString &passcode);

signals:
    void availableChanged();
};
