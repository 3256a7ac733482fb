#pragma once
// The colours and sizes of the join dialog and its dialog bar. Colours follow the shell's dark
// flag when a view is built (the root view rebuilds its layers on a theme change).

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

class ShJoinLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Sizes in points.
    Q_PROPERTY(QVariantMap sizes READ sizes CONSTANT)

public:
    explicit ShJoinLook(QObject *parent = nullptr);

    static QVariantMap sizes();
    // The colours of the current mode, by name.
    Q_INVOKABLE static QVariantMap colors();
    static QVariantMap colorsFor(bool dark);
};
