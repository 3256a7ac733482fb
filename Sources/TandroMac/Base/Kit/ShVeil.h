#pragma once
// The veil of the shell's buttons: a translucent colour laid over the content while the pointer
// hovers or presses, and the veil each header icon button takes by where it sits.

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <optional>

class ShVeil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Look
    {
        QColor veil;
        std::optional<QColor> pressedVeil;
        qreal hover = 0;
        qreal press = 0;
        qreal disabledOpacity = 0.4;
    };

    explicit ShVeil(QObject *parent = nullptr);

    // While pressed the pressed veil when there is one (a null pressedVeil means none).
    Q_INVOKABLE static QColor color(bool pressed, const QColor &veil, const QVariant &pressedVeil);
    // Nothing while disabled; else the press strength, the hover strength, or nothing.
    Q_INVOKABLE static qreal opacity(bool enabled, bool pressed, bool over, qreal hover, qreal press);

    static Look header(bool chrome, bool dark, int theme);
    // The header veil under the current mode and theme: {veil, pressedVeil, hover, press, disabledOpacity}.
    Q_INVOKABLE static QVariantMap headerVeil(bool chrome);
};
