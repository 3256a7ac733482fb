#pragma once
// What the meetings and the app around them tell each other: one object the app hands to every
// session it makes and connects at its composition root. Main thread.

#include <QObject>
#include <QString>
#include <QVariantMap>

class MtAppLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // Once a second in a room, and once as the meeting ends: the statistics snapshot.
    void statsSnapshot(const QVariantMap &snapshot);
    // F1 in a meeting window: the app opens the help assistant.
    void helpKeyPressed();
    // The app ran a shortcut entry the meeting acts on (its raw id): the live meeting window
    // handles it.
    void shortcutFired(const QString &id);
};
