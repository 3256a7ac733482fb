#pragma once
// The line the sharer sees around what is shared: outside a shared window's frame (following
// it) or outside a shared portion of a screen, so the capture never contains it. Violet while
// live, amber while paused.

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QPointer>
#include <QRect>

class QWindow;
class ScShareState;

class ScBorder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share controller")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QRect around READ around NOTIFY changed)

public:
    static constexpr int kThickness = 2;

    explicit ScBorder(ScShareState &state, QObject *parent = nullptr)
        : QObject(parent)
        , m_state(state)
    {
    }

    bool shown() const { return m_shown; }
    QColor color() const;
    QRect around() const { return m_around; }
    bool paused() const { return m_paused; }

    // Shows the line around this rectangle (global, top-left origin); an empty one hides it.
    void show(const QRect &around);
    void follow(const QRect &around);
    void setPaused(bool on);
    void close();

    // The strips: 0 top, 1 bottom, 2 left, 3 right, each just outside the rectangle.
    Q_INVOKABLE QRect edge(int index) const;
    // A strip's window, kept where its edge is: a window manager that places it elsewhere
    // (off the screen, under a taskbar) is asked again, a few times for each place.
    Q_INVOKABLE void attachWindow(QWindow *window, int index);
    Q_INVOKABLE void detachWindow(QWindow *window);

signals:
    void changed();

private:
    void keepInPlace(QWindow *window, int index);

    ScShareState &m_state;
    int m_asked[4] = {0, 0, 0, 0}; // requests of each strip's place since the line last moved
    QRect m_around;
    bool m_shown = false;
    bool m_paused = false;
};
