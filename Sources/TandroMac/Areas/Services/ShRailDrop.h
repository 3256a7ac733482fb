#pragma once
// While a page is dragged out of the rail's "More" menu: turns the pointer's position into an
// insertion slot on the navigation rail and publishes where the drop line goes.
// Main thread only.

#include "TdxTheme.h"

#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QVariant>

#include <functional>
#include <optional>

class ShRailDrop : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The line's distance below the rail's top edge; undefined while no line shows.
    Q_PROPERTY(QVariant lineY READ lineYValue NOTIFY lineYChanged)
    Q_PROPERTY(qreal railTop READ railTop WRITE setRailTop NOTIFY railTopChanged)

public:
    static constexpr qreal kItemHeight = TdxTheme::Size::railItemHeight;
    static constexpr qreal kPitch = kItemHeight + 2;
    static constexpr qreal kRailWidth = TdxTheme::Size::railWidth;

    struct Slot
    {
        int slot = 0;
        qreal line = 0;
        bool operator==(const Slot &) const = default;
    };

    // The pointer in the main window's coordinates; none without a visible main window.
    using Pointer = std::function<std::optional<QPointF>()>;
    using RailCount = std::function<int()>;

    // The app's instance reads the main window and its rail.
    ShRailDrop(Pointer pointer, RailCount railCount, QObject *parent = nullptr);
    static ShRailDrop &shared();
    static ShRailDrop *create(QQmlEngine *, QJSEngine *);

    // x from the window's left edge, y below the rail's top edge, n pages on the rail.
    static std::optional<Slot> slotAt(qreal x, qreal y, int n);

    Q_INVOKABLE void hover();
    // Hides the line; the slot to insert at (0 before the first item), or undefined off the rail.
    Q_INVOKABLE QVariant drop();
    std::optional<int> dropSlot();

    std::optional<qreal> lineY() const { return m_lineY; }
    QVariant lineYValue() const { return m_lineY ? QVariant(*m_lineY) : QVariant(); }
    qreal railTop() const { return m_railTop; }
    void setRailTop(qreal top);

signals:
    void lineYChanged();
    void railTopChanged();

private:
    std::optional<Slot> slotNow() const;
    void setLine(std::optional<qreal> line);

    Pointer m_pointer;
    RailCount m_railCount;
    std::optional<qreal> m_lineY;
    qreal m_railTop = TdxTheme::Size::titleBarHeight;
};
