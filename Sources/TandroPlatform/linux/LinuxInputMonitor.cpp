/*
 * Turns Qt key and mouse press events into InputEvent values and passes them to one handler while
 * the returned watch object lives. An application-wide event filter sees the events, and the
 * handler's result decides whether Qt delivers them further. Other event types, mouse releases
 * among them, pass through untouched.
 */
#include "LinuxInputMonitor.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Shift || key == Qt::Key_Control ||
           key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_CapsLock;
}

class Filter final : public QObject, public InputWatch
{
public:
    explicit Filter(InputMonitor::Handler handler)
        : m_handler(std::move(handler))
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~Filter() override
    {
        // The application may already be gone when the watch is destroyed, so it is looked up
        // again.
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each event reaches the filter once for its window; the items it is passed on to
        // afterwards are not windows.
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window)
            return false;
        InputEvent e;
        e.window = window;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(event);
            e.key = k->key();
            e.autoRepeat = k->isAutoRepeat();
            e.modifiers = int(k->modifiers());
            // Press and release of a modifier give the same kind, so the handler has to tell them
            // apart by the modifiers.
            if (isModifierKey(e.key))
                e.kind = InputEvent::Kind::ModifierChanged;
            else
                e.kind = event->type() == QEvent::KeyPress ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            e.typing = InputMonitor::focusTakesText();
            break;
        }
        case QEvent::MouseButtonPress: {
            auto *m = static_cast<QMouseEvent *>(event);
            e.kind = InputEvent::Kind::MouseDown;
            e.modifiers = int(m->modifiers());
            // The press itself counts as held, whatever the application's button state says at
            // this moment.
            e.mouseHeld = true;
            break;
        }
        default:
            return false;
        }
        e.mouseHeld = e.mouseHeld || QGuiApplication::mouseButtons() != Qt::NoButton;
        // True stops the event here; false lets it go on to its window.
        return m_handler(e);
    }

private:
    InputMonitor::Handler m_handler;
};

} // namespace

bool InputMonitor::focusTakesText()
{
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    // Sent synchronously, so the answer is in the query on return; a focus object that sets none
    // counts as taking no text.
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

std::unique_ptr<InputWatch> LinuxInputMonitor::watch(Handler handler)
{
    return std::make_unique<Filter>(std::move(handler));
}
