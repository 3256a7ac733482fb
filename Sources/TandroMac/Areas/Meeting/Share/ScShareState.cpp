#include "ScShareState.h"

#include "ScreenCapture.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {

bool isPrivate(const QObject *o)
{
    return o->isWindowType() && o->property("tandroPrivate").toBool();
}

// A floating panel of the app's: a tool window the window manager still manages.
bool isPanel(const QObject *o)
{
    if (!o->isWindowType())
        return false;
    const Qt::WindowFlags flags = static_cast<const QWindow *>(o)->flags();
    return (flags & Qt::WindowType_Mask) == Qt::Tool && !flags.testFlag(Qt::BypassWindowManagerHint);
}

QWindow *windowOf(quint32 id)
{
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && quint32(w->winId()) == id)
            return w;
    return nullptr;
}

} // namespace

ScShareState &ScShareState::shared()
{
    static ScShareState state;
    return state;
}

ScShareState::ScShareState(QObject *parent)
    : QObject(parent)
{
    // Windows only where there is a window system: a plain core application has none.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    app->installEventFilter(this);
    for (QWindow *w : QGuiApplication::allWindows()) {
        if (isPrivate(w) && w->handle())
            ScreenCapture::setShareable(w, false);
        if (isPanel(w) && w->handle())
            ScreenCapture::setPanel(w);
    }
}

bool ScShareState::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes before the window maps: marked now, no picture ever holds it.
    if (event->type() == QEvent::Show && isPrivate(watched))
        ScreenCapture::setShareable(static_cast<QWindow *>(watched), false);
    // A panel maps with its taskbar and pager states, as a window manager reads them then.
    if (event->type() == QEvent::Show && isPanel(watched))
        ScreenCapture::setPanel(static_cast<QWindow *>(watched));
    return QObject::eventFilter(watched, event);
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
    if (id == 0)
        return;
    QWindow *window = windowOf(id);
    if (window)
        ScreenCapture::setShareable(window, false);
    if (m_helpers.contains(id))
        return;
    m_helpers.append(id);
    if (holdNewHelpers && window && window->opacity() > 0) {
        const qint64 seq = ++heldSeq;
        m_held.append({window, window->opacity(), seq});
        window->setOpacity(0);
        QTimer::singleShot(1000, this, [this, seq] { revealHeld(seq); });
    }
    if (onHelpersChanged)
        onHelpersChanged();
}

void ScShareState::removeHelper(quint32 id)
{
    m_held.removeIf([id](const Held &h) { return !h.window || quint32(h.window->winId()) == id; });
    if (!m_helpers.removeOne(id))
        return;
    if (onHelpersChanged)
        onHelpersChanged();
}

void ScShareState::revealHeld(qint64 seq)
{
    if (m_held.isEmpty())
        return;
    QList<Held> kept;
    for (const Held &h : std::as_const(m_held)) {
        if (h.seq > seq) {
            kept.append(h);
            continue;
        }
        // An owner that changed the opacity meanwhile keeps its own.
        if (h.window && h.window->opacity() == 0)
            h.window->setOpacity(h.opacity);
    }
    m_held = kept;
}

QList<QWindow *> ScShareState::heldWindows() const
{
    QList<QWindow *> out;
    for (const Held &h : m_held)
        if (h.window)
            out.append(h.window);
    return out;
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
