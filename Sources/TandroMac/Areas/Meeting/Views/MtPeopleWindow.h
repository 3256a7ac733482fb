#pragma once
// The participants list in a window of its own beside the meeting window. Closing it only
// hides it; the meeting window's room teardown ends it. Main thread.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickView;
class QWindow;

class MtPeopleWindow : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWidth = 382;
    static constexpr int kHeight = 560;

    explicit MtPeopleWindow(QObject *parent = nullptr);
    ~MtPeopleWindow() override;

    // The window's top-left corner: tops lined up, 8 points right of the meeting window, moved
    // left as needed so its right edge stays 8 points inside `area` (the meeting window's screen).
    static QPointF placeFor(const QRectF &area, const QRectF &meeting);

    // Shows the window for the meeting its view binds to as `session`, making it on the first
    // call; true when it was made now. `shown` hears each time the window is shown or hidden.
    bool open(QObject &session, QWindow *meetingWindow, std::function<void(bool)> shown);
    void close();
    QQuickView *window() const { return m_window.get(); }

private:
    // The engine outlives the window that runs on it.
    std::unique_ptr<QQuickView> m_window;
};
