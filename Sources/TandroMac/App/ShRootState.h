#pragma once
// What the main window's root view shows: the signed-in or the signed-out shell, the splash
// until the session is known, or screenshot mode's picture; and its start on first appearing.
// It mirrors the shared theme center and app state, so QML always reads the app's instances.

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class ShRootState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shellSignedIn READ shellSignedIn NOTIFY shellSignedInChanged)
    Q_PROPERTY(bool splashVisible READ splashVisible NOTIFY splashVisibleChanged)
    Q_PROPERTY(bool splashShown READ splashShown NOTIFY splashVisibleChanged)
    Q_PROPERTY(bool shotMode READ shotMode CONSTANT)
    Q_PROPERTY(QString shotId READ shotId CONSTANT)
    Q_PROPERTY(QColor splashInk READ splashInk NOTIFY themeChanged)
    Q_PROPERTY(int themeStamp READ themeStamp NOTIFY themeChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY themeChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userChanged)
    Q_PROPERTY(qreal menuBarHeight READ menuBarHeight CONSTANT)
    Q_PROPERTY(bool menusWanted READ menusWanted NOTIFY menusWantedChanged)

public:
    // No default argument: QML must take the shared instance through create().
    explicit ShRootState(QObject *parent);
    static ShRootState &shared();
    static ShRootState *create(QQmlEngine *, QJSEngine *);

    // Signed in only when the route has left sign-in and a user is set.
    bool shellSignedIn() const;
    bool splashVisible() const;
    // The splash is built only once the root view has appeared and the session is still not
    // known: a start without a saved session knows it at once and never builds one.
    bool splashShown() const { return m_appeared && splashVisible(); }
    bool shotMode() const;
    QString shotId() const;
    // The splash title: dark ink on the light classic chrome, white on every other chrome.
    QColor splashInk() const;
    static QColor splashInkFor(bool chromeIsLight);
    // The theme center's change counter: the identity of every layer of the root view.
    int themeStamp() const;
    bool isDark() const;
    QString userName() const;
    QString userEmail() const;
    // The room kept for the menu bar until it has loaded, so the shell does not jump.
    static qreal menuBarHeight() { return 40; }
    // Whether the menu bar may be built. The app holds it back until its first usable frame
    // is on screen (building it costs that frame about a sixth of its time); every other
    // root view builds it at once.
    bool menusWanted() const { return !m_menusHeld; }
    void holdMenus();
    void releaseMenus();

    // The root view appeared: start the services and the session restore (each acts once).
    Q_INVOKABLE void appeared();

signals:
    void shellSignedInChanged();
    void splashVisibleChanged();
    void themeChanged();
    void userChanged();
    void menusWantedChanged();

private:
    bool m_menusHeld = false;
    bool m_appeared = false;
};
