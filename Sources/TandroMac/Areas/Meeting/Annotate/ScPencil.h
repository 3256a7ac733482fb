#pragma once
// The floating pencil button of a shared screen: a round button in a corner of the screen's work
// area that opens annotation on a tap, docks to another corner through its chevrons or by being
// dragged there, and remembers its corner. Shown while a screen is shared and the annotation
// toolbar is closed. Global coordinates in logical pixels, y downward; main thread.

#include "TdxPropertySignals.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class InkSurface;
class QWindow;
class ScShareState;
class SettingsStore;

class ScPencil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the annotator")
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QPoint origin READ origin NOTIFY moved)
    Q_PROPERTY(int corner READ corner NOTIFY cornerChanged)
    Q_PROPERTY(bool hover READ hover NOTIFY hoverChanged)
    Q_PROPERTY(int hot READ hot NOTIFY hotChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    Q_PROPERTY(bool chevronsShown READ chevronsShown NOTIFY chevronsShownChanged)
    Q_PROPERTY(QPoint circleAt READ circleAt NOTIFY circleAtChanged)
    Q_PROPERTY(QPoint hAt READ hAt NOTIFY hAtChanged)
    Q_PROPERTY(QPoint vAt READ vAt NOTIFY vAtChanged)
    Q_PROPERTY(QPoint hDir READ hDir NOTIFY hDirChanged)
    Q_PROPERTY(QPoint vDir READ vDir NOTIFY vDirChanged)
    Q_PROPERTY(QString hGlyph READ hGlyph NOTIFY hGlyphChanged)
    Q_PROPERTY(QString vGlyph READ vGlyph NOTIFY vGlyphChanged)
    Q_PROPERTY(QString hTip READ hTip NOTIFY hTipChanged)
    Q_PROPERTY(QString vTip READ vTip NOTIFY vTipChanged)

public:
    static constexpr int kD = 48;
    static constexpr int kB = 24;
    static constexpr int kGapH = 9;
    static constexpr int kGapV = 8;
    static constexpr int kPad = 2;
    static constexpr int kWidth = 2 * kPad + kD + kGapH + kB;
    static constexpr int kHeight = 2 * kPad + kD + kGapV + kB;
    // A press that moves more than this on either axis is a drag, not a tap.
    static constexpr int kSlop = 4;

    struct Chevron
    {
        QPoint at;
        QPoint dir;
        QString tip;
        int docksTo = 0;
    };

    // Corners: 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left.
    static int validCorner(qint64 corner) { return corner >= 0 && corner <= 3 ? int(corner) : 0; }
    // The round button's top-left corner inside the panel.
    static QPoint circleOffset(int corner);
    static Chevron horizontal(int corner);
    static Chevron vertical(int corner);
    // A double chevron pointing along `dir` on a 24-unit square, as path data.
    static QString chevronPath(QPoint dir);
    // The panel's top-left corner for a corner of the work area.
    static QPoint originFor(int corner, const QRect &workArea);
    // The corner whose quarter holds the button's centre; the middle lines belong to the right
    // side and the top row.
    static int cornerAt(QPointF centre, const QRect &workArea);
    // The visible part of the display: the first screen's available area within it, else all of it.
    static QRect workArea(const QRect &display);

    ScPencil(ScShareState &state, SettingsStore &settings, InkSurface &ink, QObject *parent = nullptr)
        : QObject(parent)
        , m_state(state)
        , m_settings(settings)
        , m_ink(ink)
    {
        m_propertySignals.follow(this);
    }

    bool shown() const { return m_shown; }
    QPoint origin() const { return m_origin; }
    int corner() const { return m_corner; }
    bool hover() const { return m_hover; }
    int hot() const { return m_hot; }
    bool dragging() const { return m_dragging; }
    bool chevronsShown() const { return m_shown && m_hover && !m_dragging; }
    QPoint circleAt() const { return circleOffset(m_corner); }
    QPoint hAt() const { return horizontal(m_corner).at; }
    QPoint vAt() const { return vertical(m_corner).at; }
    QPoint hDir() const { return horizontal(m_corner).dir; }
    QPoint vDir() const { return vertical(m_corner).dir; }
    QString hGlyph() const { return chevronPath(hDir()); }
    QString vGlyph() const { return chevronPath(vDir()); }
    QString hTip() const { return horizontal(m_corner).tip; }
    QString vTip() const { return vertical(m_corner).tip; }

    // Shows the button at its saved corner, or takes it away; a shown button stays put.
    void sync(bool want, const QRect &display);
    Q_INVOKABLE void dock(int corner);
    Q_INVOKABLE void dockH() { dock(horizontal(m_corner).docksTo); }
    Q_INVOKABLE void dockV() { dock(vertical(m_corner).docksTo); }
    // The pointer's global position during a press on the round button.
    Q_INVOKABLE void dragChanged(QPoint mouse);
    Q_INVOKABLE void dragEnded();
    Q_INVOKABLE void setHover(bool inside);
    // 1 the round button, 2 the horizontal chevron, 3 the vertical one.
    Q_INVOKABLE void setHot(int part, bool inside);
    Q_INVOKABLE void attachWindow(QWindow *window);
    Q_INVOKABLE void detachWindow(QWindow *window);

    std::function<void()> onClick;

signals:
    void shownChanged();
    void moved();
    void changed();
    // One signal per property, emitted by m_propertySignals after `changed`.
    TDX_PROPERTY_SIGNAL void cornerChanged();
    TDX_PROPERTY_SIGNAL void hoverChanged();
    TDX_PROPERTY_SIGNAL void hotChanged();
    TDX_PROPERTY_SIGNAL void draggingChanged();
    TDX_PROPERTY_SIGNAL void chevronsShownChanged();
    TDX_PROPERTY_SIGNAL void circleAtChanged();
    TDX_PROPERTY_SIGNAL void hAtChanged();
    TDX_PROPERTY_SIGNAL void vAtChanged();
    TDX_PROPERTY_SIGNAL void hDirChanged();
    TDX_PROPERTY_SIGNAL void vDirChanged();
    TDX_PROPERTY_SIGNAL void hGlyphChanged();
    TDX_PROPERTY_SIGNAL void vGlyphChanged();
    TDX_PROPERTY_SIGNAL void hTipChanged();
    TDX_PROPERTY_SIGNAL void vTipChanged();

private:
    ScShareState &m_state;
    SettingsStore &m_settings;
    InkSurface &m_ink;
    // Without a compositing manager the window's clear parts would show black: it is cut to the
    // button and the shown chevrons.
    void reshape();
    QPointer<QWindow> m_window;

    void reset(int corner);
    void place();
    void dropped();
    void moveTo(QPoint origin);

    bool m_shown = false;
    QRect m_display;
    QPoint m_origin;
    int m_corner = 0;
    bool m_hover = false;
    int m_hot = 0;
    bool m_dragging = false;
    std::optional<QPoint> m_dragOrigin;
    QPoint m_dragMouse;
    TdxPropertySignals m_propertySignals;
};
