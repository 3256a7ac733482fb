/*
 * Keeps at most one player window per recording id, each with a playback state of its own, in
 * m_open. open() raises an existing window or builds state and window together, registers them and
 * starts playback; openLocal() reaches it with a row made up for a file. Hiding a window, by
 * whatever route, removes its entry, releases the state and schedules the window for deletion.
 */
#include "PgRecPlayer.h"

#include "MediaPlayer.h"
#include "Pasteboard.h"
#include "PgRecHub.h"
#include "PgRecPlayerState.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "TdxViewEngine.h"
#include "Workspace.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>

PgRecPlayer::PgRecPlayer(PgRecHub &hub, SettingsStore &settings, PgRecDesk desk, QObject *parent)
    : QObject(parent)
    , m_hub(hub)
    , m_settings(settings)
    , m_desk(desk)
{
}

PgRecPlayer &PgRecPlayer::shared()
{
    // Allocated once and never deleted, so it is not torn down with the other statics at exit.
    // Workspace and pasteboard are handed over as functions and called only when a state is made.
    static PgRecPlayer *registry =
        new PgRecPlayer(PgRecHub::shared(), SettingsStore::shared(), {&Workspace::shared, &Pasteboard::shared});
    return *registry;
}

PgRecPlayer *PgRecPlayer::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the singleton and delete it when the engine goes.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

QQmlEngine *PgRecPlayer::engine()
{
    return m_engine ? m_engine.data() : TdxViewEngine::engine();
}

PgRecPlayerState *PgRecPlayer::makeState(const PgRecRow &row, bool embedded, QObject *parent)
{
    tandro::playback::PlayerOptions options;
    options.silent = m_silent;
    return new PgRecPlayerState(row, embedded, tandro::playback::makeGstPlayer(options), m_hub, m_settings,
                                m_desk.workspace(), m_desk.pasteboard(), m_clock, parent);
}

QQuickWindow *PgRecPlayer::window(const QString &id) const
{
    return m_open.value(id).window;
}

PgRecPlayerState *PgRecPlayer::state(const QString &id) const
{
    return m_open.value(id).state;
}

void PgRecPlayer::open(const PgRecRow &row)
{
    if (row.id.isEmpty())
        return;
    // Files opened from disk are not noted as viewed in the hub.
    if (row.localFile.isEmpty())
        m_hub.noteViewed(row.id);
    if (QQuickWindow *w = window(row.id)) {
        w->show();
        w->raise();
        w->requestActivate();
        return;
    }
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Recordings/qml/PgRecPlayerWindow.qml")));
    if (!component.isReady()) {
        TdxLog::line(QStringLiteral("recplayer: the window could not be made: ") + component.errorString());
        return;
    }
    // Made without a parent because the window needs it as an initial property; until setParent()
    // below, each early exit has to delete it.
    PgRecPlayerState *st = makeState(row, false, nullptr);
    QObject *made = component.createWithInitialProperties({{QStringLiteral("st"), QVariant::fromValue(st)}});
    auto *w = qobject_cast<QQuickWindow *>(made);
    if (!w) {
        TdxLog::line(QStringLiteral("recplayer: the window could not be made: ") + component.errorString());
        delete made;
        delete st;
        return;
    }
    // From here on the state is destroyed with its window.
    st->setParent(w);
    st->setWindow(w);
    QQmlEngine::setObjectOwnership(st, QQmlEngine::CppOwnership);
    w->resize(640, 480);
    w->setMinimumSize(QSize(320, 200));
    // Centres over the focused window: 320 and 240 are half of the 640 by 480 set above. With no
    // focused window the position is left alone.
    if (QWindow *main = QGuiApplication::focusWindow())
        w->setPosition(main->geometry().center() - QPoint(320, 240));
    m_open.insert(row.id, {w, st});
    const QString id = row.id;
    // The id is captured by value, since row is only a reference and the handler runs long after
    // open() returns.
    connect(w, &QQuickWindow::visibleChanged, this, [this, id](bool visible) {
        if (visible)
            return;
        // Taken out first, so that lookups made during the release no longer find this window.
        const Open o = m_open.take(id);
        if (o.state)
            o.state->release();
        if (o.window)
            o.window->deleteLater();
        emit windowsChanged();
    });
    w->show();
    st->setAutoTick(true);
    st->start();
    emit windowsChanged();
}

void PgRecPlayer::openLocal(const QString &path, const QString &title)
{
    // The same file gives the same id however its path was spelled relative to the working
    // directory, so opening it again raises the existing window.
    PgRecRow row;
    // Keyed by the file without writing its path into the settings' keys.
    row.id = QStringLiteral("local-") +
             QString::fromLatin1(QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(),
                                                          QCryptographicHash::Sha1)
                                     .toHex()
                                     .left(16));
    row.topic = title;
    row.status = QStringLiteral("ready");
    row.localFile = QFileInfo(path).absoluteFilePath();
    open(row);
}

void PgRecPlayer::closeAll()
{
    // Each state is released once, before its window closes.
    const auto open = m_open;
    // Walks a copy, because closing a window hides it and the handler from open() then removes its
    // entry from m_open.
    for (const Open &o : open) {
        if (o.state)
            o.state->release();
        if (o.window)
            o.window->close();
    }
}
