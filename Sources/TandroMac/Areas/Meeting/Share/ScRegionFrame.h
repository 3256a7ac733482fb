#pragma once
// The frame around a shared portion of a screen: a line just outside the portion, a tab above
// it to move it by and a ring to resize it by (small handles on it without a compositor), kept on
// its screen and never below 120 points a side. Each accepted change goes to the share, which captures the new portion.

#include <QObject>
#include <QList>
#include <QPoint>
#include <QQmlEngine>
#include <QRect>
#include <QVariantList>

class InkSurface;
class QWindow;
class ScShareState;

class ScRegionFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share controller")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QRect panelRect READ panelRect NOTIFY changed)
    // The window covers the whole screen and never moves, so a drag's points stay put; its
    // mask leaves it only the ring, the line and the tab.
    Q_PROPERTY(QRect windowRect READ limits NOTIFY changed)
    Q_PROPERTY(QPoint panelOffset READ panelOffset NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    // Without a compositing manager nothing of the window can be see-through: the ring is then
    // left out and small handles on it resize the portion.
    Q_PROPERTY(bool handles READ handles NOTIFY changed)
    Q_PROPERTY(QVariantList handleAreas READ handleAreas NOTIFY changed)

public:
    static constexpr int kBorder = 2;
    static constexpr int kGrip = 8;
    static constexpr int kTab = 24;
    static constexpr int kTabWidth = 168;
    static constexpr int kMinSide = 120;
    enum Part { None = 0, Tab = 1, Left = 2, Right = 4, Top = 8, Bottom = 16 };

    static constexpr int kHandleLong = 24;

    ScRegionFrame(ScShareState &state, const InkSurface &surface, QObject *parent = nullptr)
        : QObject(parent)
        , m_state(state)
        , m_surface(surface)
    {
    }

    bool shown() const { return m_shown; }
    QRect inner() const { return m_inner; }
    QRect limits() const { return m_limits; }
    bool locked() const { return m_locked; }
    bool handles() const { return m_handles; }
    // The handles, in the panel's points: four corners and four edge middles on the ring.
    QList<QRect> handleRects() const;
    QVariantList handleAreas() const;
    void setLocked(bool on);
    QString label() const;
    // The panel: 10 points beyond the portion on each side and the tab's 24 above.
    QRect panelRect() const;
    QPoint panelOffset() const { return panelRect().topLeft() - m_limits.topLeft(); }

    void open(const QRect &inner, const QRect &display);
    void close();
    // A new portion asked for by a drag: moving keeps its size and slides it back on the
    // screen; resizing trims it. Too small a result changes nothing; false then.
    bool dragTo(const QRect &rect, bool moving);
    // What a press at this point of the panel grabs.
    Q_INVOKABLE int partAt(QPoint point) const;
    // The pointer's shape over this point: move on the tab, the resize arrows on the ring.
    Q_INVOKABLE int cursorAt(QPoint point) const;
    // The mouse, in global points.
    void press(QPoint panelPoint, QPoint global);
    // The same, in the window's points.
    Q_INVOKABLE void pressAt(QPoint windowPoint);
    Q_INVOKABLE void moveAt(QPoint windowPoint);
    Q_INVOKABLE int cursorAtWindow(QPoint windowPoint) const { return cursorAt(windowPoint - panelOffset()); }
    Q_INVOKABLE void moveTo(QPoint global);
    Q_INVOKABLE void release();
    Q_INVOKABLE void attachWindow(QWindow *window);
    Q_INVOKABLE void detachWindow(QWindow *window);

signals:
    void changed();
    // An accepted new portion.
    void portionChanged(const QRect &inner);

private:
    ScShareState &m_state;
    const InkSurface &m_surface;
    void updateMask();

    QRect m_inner;
    QRect m_limits;
    QRect m_downRect;
    QPoint m_downAt;
    int m_part = None;
    bool m_shown = false;
    bool m_locked = false;
    bool m_handles = false;
    QWindow *m_window = nullptr;
};
