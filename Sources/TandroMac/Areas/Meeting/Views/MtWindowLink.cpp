/*
 * Joins a session or a mini model to a window when QML sets the two properties in either order.
 * Each setter stores its value, emits and then tries the link, which takes effect only once both
 * are there.
 */
#include "MtWindowLink.h"

#include <QTimer>

void MtWindowLink::setSession(MeetingSession *s)
{
    if (m_session == s)
        return;
    m_session = s;
    emit changed();
    adopt();
}

void MtWindowLink::setWindow(QWindow *w)
{
    if (m_window == w)
        return;
    m_window = w;
    emit changed();
    adopt();
}

void MtWindowLink::adopt()
{
    // One turn later, once the window is set up.
    QTimer::singleShot(0, this, [this] {
        // Checked when the timer fires, not when it is set, since either object may be gone by
        // then.
        if (m_session && m_window)
            m_session->windowPort()->adopt(m_window);
    });
}

void MtMiniPanel::setModel(MtMiniModel *m)
{
    if (m_model == m)
        return;
    m_model = m;
    emit changed();
    link();
}

void MtMiniPanel::setWindow(QWindow *w)
{
    if (m_window == w)
        return;
    m_window = w;
    emit changed();
    link();
}

void MtMiniPanel::link()
{
    // The old watch ends first, so clearing the model or window leaves nothing watched.
    m_watch.reset();
    if (!m_window || !m_model)
        return;
    WindowStates &windows = m_model->windows();
    windows.makeFloatingPanel(m_window);
    QPointer<QWindow> window = m_window;
    QPointer<MtMiniModel> model = m_model;
    WindowStates::Notices notices;
    notices.moved = [window, model] {
        if (window && model)
            model->noteMoved(window->x(), window->y());
    };
    m_watch = windows.watch(m_window, notices);
}
