/*
 * Shows one short notice at a time: show() clears the old text and restarts the timer, and close()
 * ends it for the timer, the button or the next notice. The QML window hands itself in through
 * attachWindow() and counts as a helper until close() takes it out again.
 */
#include "ScShareToast.h"

#include "ScBarEnv.h"
#include "ScShareState.h"

#include <QWindow>

#include <algorithm>

ScShareToast::ScShareToast(ScShareState &state, QObject *parent, ScBarEnv *env)
    : QObject(parent)
    , m_state(state)
    , m_env(env ? *env : ScBarEnv::system())
{
    m_timer.setSingleShot(true);
    m_timer.callOnTimeout(this, &ScShareToast::close);
}

void ScShareToast::show(const QString &text)
{
    close();
    if (text.isEmpty())
        return;
    m_text = text;
    m_timer.start(kShowMs);
    emit changed();
}

void ScShareToast::close()
{
    m_timer.stop();
    if (m_window) {
        m_state.removeHelper(quint32(m_window->winId()));
        m_window = nullptr;
    }
    if (m_text.isEmpty())
        return;
    m_text.clear();
    emit changed();
}

void ScShareToast::attachWindow(QWindow *window)
{
    if (!window || window == m_window)
        return;
    m_window = window;
    m_state.addHelper(quint32(window->winId()));
}

QRect ScShareToast::place(int contentWidth) const
{
    const QList<ScScreenArea> screens = m_env.screens();
    const QRect main = screens.isEmpty() ? QRect(0, 0, 1280, 800) : screens.first().available;
    // On a 1280 by 800 area at the origin, content 300 wide lands at x 490, y 103.
    const int w = std::clamp(contentWidth, kMinWidth, kMaxWidth);
    // The bar's default place is 4 points down and 87 high.
    return QRect(main.x() + (main.width() - w) / 2, main.y() + 4 + 87 + 12, w, kHeight);
}
