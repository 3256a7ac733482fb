#include "ScShareState.h"

#include <QGuiApplication>
#include <QWindow>

ScShareState &ScShareState::shared()
{
    static ScShareState state;
    return state;
}

void ScShareState::setSharing(bool on)
{
    if (m_sharing == on)
        return;
    m_sharing = on;
    emit changed();
}

void ScShareState::setPickerOpen(bool on)
{
    if (m_pickerOpen == on)
        return;
    m_pickerOpen = on;
    emit changed();
}

void ScShareState::setBarFrame(const QRect &frame)
{
    if (m_barFrame == frame)
        return;
    m_barFrame = frame;
    emit changed();
}

void ScShareState::addHelper(quint32 id)
{
    if (id == 0 || m_helpers.contains(id))
        return;
    m_helpers.append(id);
    if (onHelpersChanged)
        onHelpersChanged();
}

void ScShareState::removeHelper(quint32 id)
{
    if (!m_helpers.removeOne(id))
        return;
    if (onHelpersChanged)
        onHelpersChanged();
}

void ScShareState::setKeptWindow(quint32 id)
{
    if (m_kept == id)
        return;
    m_kept = id;
    if (onHelpersChanged)
        onHelpersChanged();
}

void ScShareState::runWillStart()
{
    // A closure may add another; those run at the next start.
    const auto now = willStart;
    for (const auto &f : now)
        if (f)
            f();
}

QList<quint32> ScShareState::privateWindowIds() const
{
    QList<quint32> out;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible() || !w->property("tandroPrivate").toBool())
            continue;
        const auto id = quint32(w->winId());
        if (id && !m_helpers.contains(id) && !out.contains(id))
            out.append(id);
    }
    return out;
}
