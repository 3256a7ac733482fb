#pragma once
// Drives this process's windows as a person does: an item is found by its objectName, waited for
// until a click could reach it (shown, enabled, wholly inside its window, not under another item
// that takes the press), and gets real mouse or key events at its centre. A click that could not
// reach its item fails with the item's and the window's geometry.

#include "ShDrawnText.h"
#include "ShItemReach.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

class UiDriver
{
public:
    // The shown item of that name in any of this process's windows (or under `under`), else any
    // item of that name, else null.
    QQuickItem *find(const QString &name, QQuickItem *under = nullptr) const
    {
        QList<QQuickItem *> items = all(name, under);
        for (QQuickItem *item : std::as_const(items)) {
            if (ShItemReach::of(item).shown)
                return item;
        }
        return items.value(0);
    }

    // The item once a click could reach it and it has stopped moving; null (and error()) when it
    // did not come to that in time.
    QQuickItem *reachable(const QString &name, int timeoutMs = 10000, QQuickItem *under = nullptr)
    {
        QPointer<QQuickItem> last;
        QRectF lastRect;
        int still = 0;
        QQuickItem *found = nullptr;
        const bool ok = TestEnv::waitFor(
            [&] {
                found = nullptr;
                for (QQuickItem *item : all(name, under)) {
                    if (ShItemReach::of(item).reachable()) {
                        found = item;
                        break;
                    }
                }
                if (!found) {
                    still = 0;
                    return false;
                }
                // A popover may move once its size is known: two polls at rest.
                const QRectF rect = found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
                still = (found == last && rect == lastRect) ? still + 1 : 0;
                last = found;
                lastRect = rect;
                return still >= 2;
            },
            timeoutMs);
        // Positions are only final once the scene has been polished and drawn: one more frame,
        // and the item must still be there, where it was (a menu rebuilt meanwhile deletes it).
        const QPointer<QQuickItem> held(found);
        if (ok && drawnAgain(found->window()) && held && ShItemReach::of(held).reachable() &&
            held->mapRectToScene(QRectF(0, 0, held->width(), held->height())) == lastRect) {
            m_error.clear();
            return held;
        }
        if (ok)
            return reachable(name, timeoutMs / 2, under);
        QQuickItem *item = find(name, under);
        m_error = item ? ShItemReach::of(item).describe(name)
                       : QStringLiteral("no item \"%1\" in any window%2").arg(name, windowList());
        return nullptr;
    }

    bool click(const QString &name, int timeoutMs = 10000, QQuickItem *under = nullptr)
    {
        QQuickItem *item = reachable(name, timeoutMs, under);
        return item && press(item, name);
    }

    // A click on an item already in hand, once it can be reached.
    bool click(QQuickItem *item, int timeoutMs = 10000)
    {
        if (!item) {
            m_error = QStringLiteral("no item to click");
            return false;
        }
        const QString name = ShItemReach::label(item);
        const QPointer<QQuickItem> guard(item);
        // A list still laying out moves its rows: two polls at rest and a frame drawn, as above.
        QRectF lastRect;
        int still = 0;
        const auto rest = [&] {
            if (!guard || !ShItemReach::of(guard).reachable()) {
                still = 0;
                return false;
            }
            const QRectF rect = guard->mapRectToScene(QRectF(0, 0, guard->width(), guard->height()));
            still = rect == lastRect ? still + 1 : 0;
            lastRect = rect;
            return still >= 2;
        };
        const bool ok = TestEnv::waitFor(rest, timeoutMs) && drawnAgain(guard->window()) && guard &&
                        ShItemReach::of(guard).reachable() &&
                        guard->mapRectToScene(QRectF(0, 0, guard->width(), guard->height())) == lastRect;
        if (!ok) {
            m_error = guard ? ShItemReach::of(guard).describe(name) : QStringLiteral("%1 went away").arg(name);
            return false;
        }
        return press(guard, name);
    }

    // Text typed into the window that has the keyboard.
    bool typeText(const QString &text)
    {
        QWindow *window = keyWindow();
        if (!window)
            return false;
        // keyClicks takes only widgets here: one key a character.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(window, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        settle();
        return true;
    }

    bool key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWindow *window = keyWindow();
        if (!window)
            return false;
        QTest::keyClick(window, key, modifiers);
        settle();
        return true;
    }

    // The texts a person reads in this process's shown windows now (or inside `under`).
    static QStringList drawnTexts(const QQuickItem *under = nullptr)
    {
        QStringList out;
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(w);
            if (!quick || !quick->isVisible() || (under && under->window() != quick))
                continue;
            for (const ShDrawnText &t : ShDrawnText::read(quick, under))
                out << t.text;
        }
        return out;
    }
    // Until some drawn text is `text`; fails with the texts that are drawn.
    bool waitSees(const QString &text, int timeoutMs = 10000, const QQuickItem *under = nullptr)
    {
        QStringList last;
        if (TestEnv::waitFor([&] { return (last = drawnTexts(under)).contains(text); }, timeoutMs))
            return true;
        m_error = QStringLiteral("\"%1\" is not drawn; drawn: \"%2\"").arg(text, last.join(QStringLiteral("\", \"")));
        return false;
    }

    QString error() const { return m_error; }

private:
    static QList<QQuickItem *> all(const QString &name, QQuickItem *under)
    {
        QList<QQuickItem *> out;
        if (under) {
            collect(under, name, out);
            return out;
        }
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(w); quick && quick->isVisible())
                collect(quick->contentItem(), name, out);
        }
        return out;
    }

    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
    {
        if (!item)
            return;
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name)
                out.append(child);
            collect(child, name, out);
        }
    }

    static QString windowList()
    {
        QStringList titles;
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (w->isVisible())
                titles << QStringLiteral("\"%1\"").arg(w->title());
        }
        return titles.isEmpty() ? QStringLiteral(" (no window shown)")
                                : QStringLiteral(" (windows: %1)").arg(titles.join(QStringLiteral(", ")));
    }

    // Asks the window for a frame and waits until it is drawn.
    static bool drawnAgain(QQuickWindow *window)
    {
        if (!window)
            return false;
        QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
        window->update();
        return drawn.wait(2000) || drawn.count() > 0;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QWindow *keyWindow() const
    {
        QWindow *window = QGuiApplication::focusWindow();
        if (!window)
            window = m_lastWindow;
        if (!window)
            const_cast<UiDriver *>(this)->m_error = QStringLiteral("no window has the keyboard");
        return window;
    }

    bool press(QQuickItem *item, const QString &name)
    {
        QQuickWindow *window = item->window();
        const ShItemReach r = ShItemReach::of(item);
        if (!r.reachable()) {
            m_error = r.describe(name);
            return false;
        }
        if (!window->isActive()) {
            window->requestActivate();
            TestEnv::waitFor([window] { return window->isActive(); }, 1000);
        }
        const QPoint at = r.centre.toPoint();
        QTest::mouseMove(window, at);
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        m_lastWindow = window;
        settle();
        return true;
    }

    QPointer<QWindow> m_lastWindow;
    QString m_error;
};

// A click that fails the test with the item's and the window's geometry.
#define UI_CLICK(driver, ...) QVERIFY2((driver).click(__VA_ARGS__), qPrintable((driver).error()))
