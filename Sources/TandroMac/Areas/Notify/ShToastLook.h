#pragma once
// What a notification card shows for its kind: the recording look or the plain one, the
// badge, the texts and the screen-reader label. Read by the card view.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

class ShToastLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Badge { AvatarBadge, RecordingBadge, CalendarBadge };
    Q_ENUM(Badge)

    explicit ShToastLook(QObject *parent = nullptr);

    // Kinds 90 and 92: the purple recording card; every other kind is a plain card.
    Q_INVOKABLE static bool recording(int kind);
    Q_INVOKABLE static int badge(int kind);
    // The recording card's third line.
    Q_INVOKABLE static QString recordingTitle(const QString &title);
    Q_INVOKABLE static QString accessibleLabel(int kind, const QString &title, const QString &sender,
                                               const QString &preview);
    // {top, left, bottom, right} around the card's row.
    Q_INVOKABLE static QVariantMap padding(int kind);
    // "RECORDING" above the recording card's heading: small, semibold, spaced out.
    Q_INVOKABLE static QFont captionFont();
    // The buttons' veil: white in the dark look, black in the light one.
    Q_INVOKABLE static QColor veil();
    // The tooltip of a card's "Open recording" that cannot act.
    Q_INVOKABLE static QString notBuiltTip();
};
