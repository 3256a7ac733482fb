/*
 * Lists the X display's screens and windows as share sources, takes still pictures of them and
 * starts their capture streams. Queries go over an xcb connection of its own, opened on first use;
 * thumbnails of screens use a second one that is closed after a spell of no use. Frames and areas
 * are in device pixels of the root window, so Qt's logical geometry is converted before it meets
 * X's. start() checks that the planned window or area still exists, then chooses between a
 * composed stream and GStreamer's ximagesrc. A window can vanish between any two requests, so null
 * replies are expected along the way.
 */
#include "X11ScreenCapture.h"

#include "GstScreenStream.h"
#include "X11ComposedStream.h"
#include "../WindowOffer.h"
#include "media/GstSupport.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <gst/gst.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Interning with only_if_exists at 0 creates a name the server does not know yet, so None comes
// back only when the request itself fails. Each call is a blocking round trip.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// Empty when the property is absent, has another type than the one asked for, or the request
// fails; callers cannot tell these apart. The length is counted in 32-bit units: 1 << 16 of them
// allow 262144 bytes, and a longer value is cut there.
QByteArray property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
{
    auto cookie = xcb_get_property(c, 0, w, prop, type, 0, 1 << 16);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    QByteArray out;
    if (reply && reply->type != XCB_ATOM_NONE)
        out =
            QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return out;
}

// The root of the display's first X screen, the one whose number compositing() has in its
// selection name.
xcb_window_t rootOf(xcb_connection_t *c)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Qt's screens carry the RandR outputs' names and geometry.
const QScreen *screenNamed(const QString &name)
{
    for (const QScreen *s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

// Qt reports logical sizes while X counts device pixels: 1280x720 at a ratio of 1.5 becomes
// 1920x1080.
QRect pixels(const QScreen &s)
{
    const QRect g = s.geometry();
    const qreal dpr = s.devicePixelRatio();
    return {QPoint(qRound(g.x() * dpr), qRound(g.y() * dpr)), QSize(qRound(g.width() * dpr), qRound(g.height() * dpr))};
}

// The window manager's clients, bottom to top; without a window manager, the root's mapped
// children in stacking order.
QList<quint32> clientList(xcb_connection_t *c)
{
    const xcb_window_t root = rootOf(c);
    QByteArray list = property(c, root, atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    // This list is in the order the windows were first mapped, not stacked. With it, the callers'
    // "above" means no more than "mapped later".
    if (list.isEmpty())
        list = property(c, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    QList<quint32> out;
    if (!list.isEmpty()) {
        const auto *ids = reinterpret_cast<const quint32 *>(list.constData());
        // Values of a 32-bit property lie packed, four bytes each, so a 12-byte list holds three
        // window ids.
        for (qsizetype i = 0; i < list.size() / 4; ++i)
            out.append(ids[i]);
        return out;
    }
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return out;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        // Override-redirect windows (menus, tooltips) are not ordinary windows, and unmapped ones
        // show nothing. A null reply means the window went away after the tree was read, and it is
        // passed over.
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect)
            out.append(children[i]);
        free(a);
    }
    free(tree);
    return out;
}

// Ids of the app's windows as X knows them. winId() would create a native window for a QWindow
// that has none, hence the test of handle() first; on another Qt platform the ids would not be X
// ids, so the list stays empty.
QList<quint32> ownWindows()
{
    QList<quint32> out;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return out;
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle())
            out.append(quint32(w->winId()));
    return out;
}

} // namespace

X11ScreenCapture::X11ScreenCapture() = default;

X11ScreenCapture::~X11ScreenCapture()
{
    if (m_xcb)
        xcb_disconnect(m_xcb);
    // The idle timer may have closed this one already and set it to null. The timer goes with the
    // object, so its handler cannot run on a dead one.
    if (m_stills)
        xcb_disconnect(m_stills);
}

// Opened on first use and then kept. A failure is not remembered, so the next call tries again;
// callers must expect null.
xcb_connection_t *X11ScreenCapture::connection() const
{
    if (m_xcb)
        return m_xcb;
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        return nullptr;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns an object even when it fails, and that object has to be released with
    // xcb_disconnect() too.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    m_xcb = c;
    return m_xcb;
}

// The UTF-8 title of EWMH wins; the older WM_NAME is read as Latin-1, which is what the STRING
// type means. Call it only once connection() is known to succeed, as sources() does: the result is
// not tested here.
QString X11ScreenCapture::windowTitle(quint32 window) const
{
    xcb_connection_t *c = connection();
    const QByteArray utf8 = property(c, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"));
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    return QString::fromLatin1(property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

// 0 stands for a window that does not tell. The property is written by the window's own program,
// not by the server.
qint64 X11ScreenCapture::windowPid(quint32 window) const
{
    xcb_connection_t *c = connection();
    const QByteArray pid = property(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    return pid.size() >= 4 ? qint64(*reinterpret_cast<const quint32 *>(pid.constData())) : 0;
}

// Screens come first and are listed even when no xcb connection can be made; the windows follow,
// front-most first.
QList<ShareSource> X11ScreenCapture::sources(bool includeOwn)
{
    QList<ShareSource> out;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype k = 0; k < screens.size(); ++k) {
        const QScreen *s = screens[k];
        ShareSource src;
        // The id carries the output's name, by which screenNamed() finds it again. The number in
        // the title is only the place in Qt's list, counted from 1.
        src.id = QStringLiteral("screen:") + s->name();
        // Output names ("screen", "DP-1") mean nothing to a person; a lone display is just the screen.
        src.title = screens.size() == 1 ? QStringLiteral("Screen") : QStringLiteral("Screen %1").arg(k + 1);
        src.screen = s->name();
        src.frame = pixels(*s);
        out.append(src);
    }
    xcb_connection_t *c = connection();
    if (!c)
        return out;
    // Bottom to top in the window manager's list; the picker shows the front-most first.
    const QList<quint32> ids = clientList(c);
    const QList<quint32> own = ownWindows();
    const qint64 self = qint64(getpid());
    for (qsizetype i = ids.size() - 1; i >= 0; --i) {
        const quint32 id = ids[i];
        const qint64 pid = windowPid(id);
        const auto frame = windowFrame(id);
        WindowFacts facts;
        facts.title = windowTitle(id);
        facts.frame = frame.value_or(QRect());
        facts.types = atomNames(id, "_NET_WM_WINDOW_TYPE");
        facts.states = atomNames(id, "_NET_WM_STATE");
        // Either test is enough: the ids cover Qt's windows even if they carry no process id, and
        // the process id covers windows that Qt does not list. With includeOwn set, nothing is
        // marked as own.
        facts.own = !includeOwn && (own.contains(id) || pid == self);
        if (!WindowOffer::offered(facts))
            continue;
        const QString title = facts.title;
        ShareSource src;
        src.id = QStringLiteral("window:") + QString::number(id);
        src.title = title;
        src.isWindow = true;
        src.windowId = id;
        src.pid = pid;
        src.frame = *frame;
        out.append(src);
    }
    return out;
}

// Empty when no screen has this name now, which is how the end of a capture tells a disconnected
// screen from a stopped stream.
std::optional<QRect> X11ScreenCapture::screenBounds(const QString &screen) const
{
    const QScreen *s = screenNamed(screen);
    if (!s)
        return std::nullopt;
    return pixels(*s);
}

std::optional<QRect> X11ScreenCapture::workArea(const QString &screen) const
{
    // Qt follows the window manager's _NET_WORKAREA.
    const QScreen *s = screenNamed(screen);
    if (!s)
        return std::nullopt;
    const qreal dpr = s->devicePixelRatio();
    const QRect a = s->availableGeometry();
    const QRect area(QPoint(qRound(a.x() * dpr), qRound(a.y() * dpr)),
                     QSize(qRound(a.width() * dpr), qRound(a.height() * dpr)));
    // Clipped to the screen, and the whole screen when Qt reports no available area. A 1920x1080
    // screen with a 40-pixel panel at its top gives 1920x1040 starting at y 40.
    return area.isEmpty() ? pixels(*s) : area & pixels(*s);
}

// The window's contents without its border or the window manager's decorations. An empty result
// also serves start() as the sign that the window is gone.
std::optional<QRect> X11ScreenCapture::windowFrame(quint32 windowId) const
{
    xcb_connection_t *c = connection();
    if (!c || windowId == 0)
        return std::nullopt;
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, windowId), nullptr);
    if (!g)
        return std::nullopt;
    const QSize size(g->width, g->height);
    free(g);
    // The position in the geometry reply is relative to the parent, which under most window
    // managers is a frame window. Translating the window's own 0,0 to the root gives its place on
    // the desktop.
    xcb_translate_coordinates_reply_t *t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, windowId, rootOf(c), 0, 0), nullptr);
    if (!t)
        return std::nullopt;
    const QPoint at(t->dst_x, t->dst_y);
    free(t);
    return QRect(at, size);
}

// The names in an atom-list property, in its order. An atom keeps its name as long as the server
// runs, so the cache needs no expiry and only the first sight of an atom costs a round trip.
QStringList X11ScreenCapture::atomNames(quint32 window, const char *name) const
{
    xcb_connection_t *c = connection();
    QStringList out;
    if (!c)
        return out;
    const QByteArray list = property(c, window, atom(c, name), XCB_ATOM_ATOM);
    const auto *atoms = reinterpret_cast<const quint32 *>(list.constData());
    for (qsizetype i = 0; i < list.size() / 4; ++i) {
        auto known = m_atomNames.constFind(atoms[i]);
        if (known == m_atomNames.constEnd()) {
            xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
            const QString text =
                reply ? QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply))
                      : QString();
            free(reply);
            known = m_atomNames.insert(atoms[i], text);
        }
        out.append(*known);
    }
    return out;
}

// By convention a compositing manager owns the selection _NET_WM_CM_Sn for X screen n; an owner of
// S0 therefore means one is running on the first screen.
bool X11ScreenCapture::compositing() const
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_atom_t selection = atom(c, "_NET_WM_CM_S0");
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return owned;
}

// False also when it cannot tell: no connection, the window gone, or the window not among the
// clients.
bool X11ScreenCapture::coveredOnScreen(quint32 window) const
{
    xcb_connection_t *c = connection();
    const auto frame = windowFrame(window);
    if (!c || !frame)
        return false;
    // Every client above it in the stacking order, the app's own windows too.
    const QList<quint32> ids = clientList(c);
    const qsizetype at = ids.indexOf(window);
    if (at < 0)
        return false;
    QList<QRect> above;
    // Only later entries can lie over it: in the list 10, 20, 30, window 20 is compared with 30
    // alone.
    for (qsizetype i = at + 1; i < ids.size(); ++i) {
        // Minimised windows keep their place in the list but cover nothing.
        if (atomNames(ids[i], "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN")))
            continue;
        if (const auto f = windowFrame(ids[i]))
            above.append(*f);
    }
    return WindowOffer::covered(*frame, above);
}

// An empty image means no thumbnail. The tries run from the most exact to the plainest: a window's
// own pixels, a still composed without the app's windows, then a grab. The covered test has to
// stay ahead of the grab, which reads what is on the screen.
QImage X11ScreenCapture::snapshot(const ShareSource &source, QSize maxSize)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // A compositing manager keeps each window's own pixels: read them there, not off the screen,
    // where the picker itself may lie over the window.
    if (source.isWindow && compositing()) {
        const QImage own = X11ComposedStream::windowStill(connection(), source.windowId);
        if (!own.isNull())
            return own.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Reading a covered window would picture what covers it: no thumbnail instead.
    if (source.isWindow && coveredOnScreen(source.windowId))
        return {};
    const QRect f = source.frame;
    if (!source.isWindow && leavesOutOwnWindows()) {
        // The connection stays open between thumbnails so that a picker refreshing them need not
        // set it up each time. If it cannot be had, m_stills stays null, the grab below serves
        // instead, and the next call tries again.
        if (!m_stills) {
            m_stills = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(m_stills) || !X11ComposedStream::keepPixmaps(m_stills)) {
                xcb_disconnect(m_stills);
                m_stills = nullptr;
            }
            m_stillsIdle = std::make_unique<QTimer>();
            m_stillsIdle->setSingleShot(true);
            m_stillsIdle->setInterval(5000);
            QObject::connect(m_stillsIdle.get(), &QTimer::timeout, [this] {
                if (m_stills)
                    xcb_disconnect(m_stills);
                m_stills = nullptr;
            });
        }
        // The timer exists on every path to here, since it is made whenever m_stills was null.
        // Restarting it moves the close to five seconds after the latest screen thumbnail.
        m_stillsIdle->start();
        if (m_stills) {
            const QImage still = X11ComposedStream::still(m_stills, f);
            if (!still.isNull())
                return still.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    // The source may have been listed a while ago, so the window is looked up again before it is
    // grabbed.
    const QPixmap shot = source.isWindow
                             ? (windowFrame(source.windowId) ? screen->grabWindow(source.windowId) : QPixmap())
                             : screen->grabWindow(0, f.x(), f.y(), f.width(), f.height());
    if (shot.isNull())
        return {};
    return shot.toImage().scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Full size, unlike snapshot(), and empty when no screen has this name any more.
QImage X11ScreenCapture::screenStill(const QString &screen)
{
    QScreen *s = QGuiApplication::primaryScreen();
    const QScreen *named = screenNamed(screen);
    if (!s || !named || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // Off the root, so the app's own windows are in it as they are drawn.
    const QRect f = pixels(*named);
    return s->grabWindow(0, f.x(), f.y(), f.width(), f.height()).toImage();
}

bool X11ScreenCapture::leavesOutOwnWindows() const
{
    // A screen is composed without them where its pixels are plain 32-bit ones.
    xcb_connection_t *c = connection();
    // A root of another depth, such as 16 or 30, answers false; snapshot() then grabs the screen
    // and start() captures it through ximagesrc.
    const xcb_screen_t *root = c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data : nullptr;
    return root && root->root_depth == 24;
}

std::expected<std::unique_ptr<ScreenCaptureStream>, QString>
X11ScreenCapture::start(const CapturePlan &plan, std::shared_ptr<tandro::room::LocalVideoTrack> track,
                        std::function<void(Ended)> ended)
{
    namespace gst = tandro::room::gst;
    gst::ensureInitialised();
    xcb_connection_t *c = connection();
    if (!c)
        return std::unexpected(QStringLiteral("no X display"));
    QRect area;
    if (plan.windowId) {
        if (!windowFrame(plan.windowId))
            return std::unexpected(QStringLiteral("the window is gone"));
    } else {
        const auto bounds = screenBounds(plan.screen);
        // A region is cut to its screen: 300x200 at 1800,1000 on a 1920x1080 screen at 0,0 leaves
        // 120x80. An unknown screen has empty bounds, so it ends in the error below.
        area = plan.region.isEmpty() ? bounds.value_or(QRect()) : plan.region & bounds.value_or(QRect());
        if (area.isEmpty())
            return std::unexpected(QStringLiteral("nothing of the screen to capture"));
    }
    const QSize size = sentSize(sourceSize(plan));
    const bool isWindow = plan.windowId != 0;
    const QString screen = plan.screen;
    const quint32 window = plan.windowId;
    // Runs after start() has returned, so it copies the source's name and id rather than refer to
    // the plan. It also holds this, so the capture object must outlive its streams. The source is
    // looked up at that moment: if it still exists, the system stopped the capture.
    auto onEnded = [this, ended, isWindow, screen, window](const QString &why) {
        qInfo("share: capture ended - %s", qUtf8Printable(why));
        const bool gone = isWindow ? !windowFrame(window) : !screenBounds(screen);
        if (ended)
            ended(gone ? Ended::SourceGone : Ended::SystemStopped);
    };
    const xcb_screen_t *root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // A window from its own pixmap: whatever lies over it stays out of its pictures.
    if (isWindow && X11ComposedStream::redirectsWindows(c)) {
        // In the window's own coordinates, hence from 0,0 wherever the window stands on the
        // desktop.
        const QRect own(QPoint(0, 0), windowFrame(plan.windowId)->size());
        auto composed = X11ComposedStream::start(plan, own, size, std::move(track), onEnded);
        if (!composed)
            return std::unexpected(composed.error());
        return std::unique_ptr<ScreenCaptureStream>(std::move(*composed));
    }
    if (isWindow)
        qInfo("share: the X server has no Composite extension - what covers the shared window shows in its place");
    // Each branch that moves the track away also returns, so the track is still whole when the
    // next branch is reached.
    if (!isWindow && leavesOutOwnWindows()) {
        auto composed = X11ComposedStream::start(plan, area, size, std::move(track), onEnded);
        if (!composed)
            return std::unexpected(composed.error());
        return std::unique_ptr<ScreenCaptureStream>(std::move(*composed));
    }
    GstElement *src = gst::make("ximagesrc");
    if (!src)
        return std::unexpected(QStringLiteral("GStreamer has no ximagesrc"));
    // g_object_set() is variadic and converts nothing: each value must already have its property's
    // C type, hence the casts here and below.
    g_object_set(src, "show-pointer", gboolean(plan.showCursor), nullptr);
    // ximagesrc takes its end coordinates as inclusive, and so are QRect's right() and bottom(): a
    // screen 1920 wide at 0 runs from 0 to 1919.
    if (isWindow) {
        g_object_set(src, "xid", gulong(plan.windowId), "use-damage", FALSE, nullptr);
    } else {
        // Damage tells which parts changed, so an idle screen costs little.
        g_object_set(src, "startx", guint(area.left()), "starty", guint(area.top()), "endx", guint(area.right()),
                     "endy", guint(area.bottom()), "use-damage", TRUE, nullptr);
        qInfo("share: the screen's depth is %d - the app's own windows show in the share", root ? root->root_depth : 0);
    }
    auto stream = GstScreenStream::start(src, size, plan.fps, std::move(track), onEnded);
    if (!stream)
        return std::unexpected(stream.error());
    return std::unique_ptr<ScreenCaptureStream>(std::move(*stream));
}
