#pragma once
// Where the shared-content window opens and its colour: 80 % of another screen when there is
// one, else 960 x 600 on the meeting's screen, within the visible area and centred.

#include "TdxRoles.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QRect>

class MtDualLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background MEMBER m_background CONSTANT)

public:
    using QObject::QObject;
    // `visible`: the screens' visible areas in the system's order; `meeting`: the index of the
    // meeting window's screen, -1 when unknown.
    static QRect frameFor(const QList<QRect> &visible, int meeting);
    // The same for the screens the app sees, the meeting window being on the named one.
    Q_INVOKABLE static QRect frameFor(const QString &meetingScreen);

private:
    QColor m_background = TdxRoles::dualScreenFill();
};
