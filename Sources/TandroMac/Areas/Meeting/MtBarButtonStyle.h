#pragma once
// The look of a button of the meeting bars and menus: a rounded plate in `background`, a white
// wash over it while pressed or hovered, and the whole button dimmed when disabled. The view
// binds its pointer state to these rules.

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class MtBarButtonStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double corner READ corner WRITE setCorner NOTIFY changed)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY changed)

public:
    static constexpr double kPressedWash = 0.18;
    static constexpr double kHoverWash = 0.12;
    static constexpr double kDisabledOpacity = 0.4;

    explicit MtBarButtonStyle(QObject *parent = nullptr);
    MtBarButtonStyle(double corner, const QColor &background, QObject *parent = nullptr);

    double corner() const { return m_corner; }
    QColor background() const { return m_background; }
    void setCorner(double corner);
    void setBackground(const QColor &background);

    // Opacity of the white wash over the plate; pressing wins over hovering.
    Q_INVOKABLE static double washOpacity(bool pressed, bool hovered);
    // Opacity of the whole button.
    Q_INVOKABLE static double opacity(bool enabled);

signals:
    void changed();

private:
    double m_corner = 0;
    QColor m_background;
};
