#pragma once
// The one owner of the settings window: opens it on a page (and a place in it) or brings it
// forward, places it over the main window inside the screen, and tears it down on close.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>

#include <QQuickView>
class AppState;
class QWindow;
class StC;
class StNavModel;
class WindowStates;

class StWindowController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // False where no window manager frames the window: the window then draws its title and close.
    Q_PROPERTY(bool framed READ framed NOTIFY framedChanged)
    Q_PROPERTY(int stripHeight READ stripHeight CONSTANT)

public:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    StWindowController(AppState &app, StNavModel &nav, const WindowStates &windows, QObject *parent);
    static StWindowController &shared();
    static StWindowController *create(QQmlEngine *, QJSEngine *);

    // Returns at once; the window shows on a later turn of the event loop.
    static void openLater(const QString &page, const QString &anchor = {});
    static void closeLater();

    // A page's display name or key in any letter case; an unknown one keeps an open window's
    // page and opens a new window on General.
    Q_INVOKABLE void open(const QString &page, const QString &anchor = {});
    Q_INVOKABLE void close();
    // Escape: a search text is cleared first, then the window closes.
    Q_INVOKABLE void escape();

    QQuickView *window() const { return m_window; }
    bool framed() const { return m_framed; }
    // The height of the title strip the window draws itself where nothing frames it.
    static constexpr int kStripHeight = 40;
    int stripHeight() const { return kStripHeight; }

    // Centred over the main window and kept inside the screen's free area.
    static QRect placement(const QSize &size, const QRect &main, const QRect &visible);

signals:
    void framedChanged();

private:
    AppState &m_app;
    StNavModel &m_nav;
    const WindowStates &m_windows;
    void closed();

    bool m_framed = true;

    QPointer<QQuickView> m_window;
};
