#include "X11ComposedStream.h"

#include "GstScreenStream.h"
#include "media/GstSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>
#include <QRegion>
#include <QHash>
#include <QSet>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// The two extensions are asked by hand: their client libraries are not part of the build.
xcb_extension_t compositeExtension = {"Composite", 0};
xcb_extension_t fixesExtension = {"XFIXES", 0};
xcb_extension_t shapeExtension = {"SHAPE", 0};

// CARDINAL 0 on a window of the app that no share shows.
constexpr const char *kShareable = "_TANDRO_SHAREABLE";

constexpr uint8_t kCompositeQueryVersion = 0;
constexpr uint8_t kCompositeRedirectWindow = 1;
constexpr uint8_t kCompositeRedirectSubwindows = 2;
constexpr uint8_t kCompositeNameWindowPixmap = 6;
constexpr uint8_t kRedirectAutomatic = 0;
constexpr uint8_t kFixesQueryVersion = 0;
constexpr uint8_t kFixesGetCursorImage = 4;
constexpr uint8_t kShapeGetRectangles = 8;
constexpr uint8_t kShapeBounding = 0;

// One request of an extension: `body` starts with the four header bytes xcb fills in.
unsigned int send(xcb_connection_t *c, xcb_extension_t *ext, uint8_t opcode, void *body, size_t size, bool isVoid)
{
    xcb_protocol_request_t request{};
    request.count = 1;
    request.ext = ext;
    request.opcode = opcode;
    request.isvoid = isVoid ? 1 : 0;
    struct iovec parts[3];
    parts[2].iov_base = body;
    parts[2].iov_len = size;
    return xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &request);
}

// Waits for a reply; null on an error.
void *reply(xcb_connection_t *c, unsigned int sequence)
{
    xcb_generic_error_t *error = nullptr;
    void *out = xcb_wait_for_reply(c, sequence, &error);
    free(error);
    return out;
}

bool done(xcb_connection_t *c, unsigned int sequence)
{
    xcb_void_cookie_t cookie{sequence};
    xcb_generic_error_t *error = xcb_request_check(c, cookie);
    const bool ok = !error;
    free(error);
    return ok;
}

bool queryVersion(xcb_connection_t *c, xcb_extension_t *ext, uint8_t opcode, uint32_t major, uint32_t minor)
{
    const xcb_query_extension_reply_t *present = xcb_get_extension_data(c, ext);
    if (!present || !present->present)
        return false;
    uint32_t body[3] = {0, major, minor};
    free(reply(c, send(c, ext, opcode, body, sizeof body, false)));
    return true;
}

// Every top-level window keeps a pixmap of its own while this connection lives.
bool redirect(xcb_connection_t *c, xcb_window_t root)
{
    if (!queryVersion(c, &compositeExtension, kCompositeQueryVersion, 0, 4))
        return false;
    uint32_t body[3] = {0, root, kRedirectAutomatic};
    return done(c, send(c, &compositeExtension, kCompositeRedirectSubwindows, body, sizeof body, true));
}

// The window keeps a pixmap of its own, drawn whatever covers it, while this connection lives.
bool redirectWindow(xcb_connection_t *c, xcb_window_t window)
{
    if (!queryVersion(c, &compositeExtension, kCompositeQueryVersion, 0, 4))
        return false;
    uint32_t body[3] = {0, window, kRedirectAutomatic};
    return done(c, send(c, &compositeExtension, kCompositeRedirectWindow, body, sizeof body, true));
}

xcb_pixmap_t namePixmap(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    uint32_t body[3] = {0, window, pixmap};
    if (done(c, send(c, &compositeExtension, kCompositeNameWindowPixmap, body, sizeof body, true)))
        return pixmap;
    return XCB_PIXMAP_NONE;
}

// A picture of a drawable's part; a null image when it cannot be read.
QImage readImage(xcb_connection_t *c, xcb_drawable_t drawable, const QRect &r, bool alpha)
{
    xcb_get_image_reply_t *got =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(r.x()), int16_t(r.y()),
                                          uint16_t(r.width()), uint16_t(r.height()), ~0u),
                            nullptr);
    if (!got)
        return {};
    QImage out;
    const int bytes = xcb_get_image_data_length(got);
    if (bytes >= r.width() * r.height() * 4) {
        const QImage view(xcb_get_image_data(got), r.width(), r.height(), r.width() * 4,
                          alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        out = view.copy();
    }
    free(got);
    return out;
}

// One picture of a redirected window's own contents at `size` (scaled when the window has
// been resized since), and where its inside is on the screen; null while it has no pixmap (it
// is not shown) or once it is gone (`gone`).
QImage windowImage(xcb_connection_t *c, xcb_window_t window, QSize size, QRect *onScreen, bool *gone)
{
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g) {
        *gone = true;
        return {};
    }
    const QSize own(g->width, g->height);
    const bool alpha = g->depth == 32;
    const xcb_window_t root = g->root;
    free(g);
    xcb_translate_coordinates_reply_t *t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (t)
        *onScreen = QRect(QPoint(t->dst_x, t->dst_y), own);
    free(t);
    const xcb_pixmap_t pixmap = namePixmap(c, window);
    if (pixmap == XCB_PIXMAP_NONE)
        return {};
    QImage shown = readImage(c, pixmap, QRect(QPoint(0, 0), own), alpha);
    xcb_free_pixmap(c, pixmap);
    if (shown.isNull())
        return {};
    // What the window leaves see-through shows as the black it is on.
    shown = shown.convertToFormat(QImage::Format_RGB32);
    if (own != size)
        shown = shown.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (shown.size() == size)
        return shown;
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter(&out).drawImage(QPoint((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), shown);
    return out;
}

struct TopWindow
{
    xcb_window_t id = 0;
    QRect frame;  // with its border, as its pixmap holds it
    QRegion seen; // where it shows: a shaped window (the drawing layer cut to its ink) shows less
    bool alpha = false;
    bool leftOut = false;
};

// Where a window shows, in root coordinates; its whole frame without the shape extension.
QRegion boundingShape(xcb_connection_t *c, xcb_window_t w, const QRect &frame, QPoint origin, bool shapes)
{
    if (!shapes)
        return QRegion(frame);
    uint32_t body[3] = {0, w, kShapeBounding};
    auto *got =
        static_cast<uint8_t *>(reply(c, send(c, &shapeExtension, kShapeGetRectangles, body, sizeof body, false)));
    if (!got)
        return QRegion(frame);
    uint32_t count = 0;
    uint32_t length = 0;
    std::memcpy(&count, got + 8, 4);
    std::memcpy(&length, got + 4, 4);
    QRegion out;
    for (uint32_t i = 0; i < count && 8 * (i + 1) <= length * 4; ++i) {
        int16_t xy[2];
        uint16_t wh[2];
        std::memcpy(xy, got + 32 + 8 * i, 4);
        std::memcpy(wh, got + 36 + 8 * i, 4);
        out += QRect(origin.x() + xy[0], origin.y() + xy[1], wh[0], wh[1]);
    }
    free(got);
    return out & frame;
}

QList<xcb_window_t> children(xcb_connection_t *c, xcb_window_t w)
{
    QList<xcb_window_t> out;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!tree)
        return out;
    const xcb_window_t *ids = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        out.append(ids[i]);
    free(tree);
    return out;
}

// A window's CARDINAL property; `fallback` when it has none.
uint32_t cardinalOf(xcb_connection_t *c, xcb_window_t w, xcb_atom_t atom, uint32_t fallback)
{
    if (atom == XCB_ATOM_NONE)
        return fallback;
    xcb_get_property_reply_t *p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    uint32_t value = fallback;
    if (p && p->format == 32 && xcb_get_property_value_length(p) >= 4)
        value = *static_cast<const uint32_t *>(xcb_get_property_value(p));
    free(p);
    return value;
}

// The atoms the composing reads of each window.
struct Atoms
{
    xcb_atom_t pid = XCB_ATOM_NONE;
    xcb_atom_t shareable = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t clientList = XCB_ATOM_NONE;
};

// How deep a frame's tree is searched for its client: window managers nest it a level or two
// down; this only stops a runaway tree.
constexpr int kDeepest = 16;

// For each top-level window, the windows that stand for it: itself and its clients, as window
// managers agree on them: the windows of its tree marked with WM_STATE (at whatever depth the
// manager puts them), and those of the manager's client list it holds. Without a window
// manager a top-level window is its own client. The requests of one level go out together.
QList<QList<xcb_window_t>> clientsOf(xcb_connection_t *c, xcb_window_t root, const QList<xcb_window_t> &tops,
                                     const Atoms &atoms)
{
    QList<QList<xcb_window_t>> out(tops.size());
    QHash<xcb_window_t, qsizetype> topIndex;
    struct Step
    {
        qsizetype top;
        xcb_window_t window;
    };
    QList<Step> level;
    for (qsizetype i = 0; i < tops.size(); ++i) {
        out[i].append(tops[i]);
        topIndex.insert(tops[i], i);
        level.append({i, tops[i]});
    }
    QSet<xcb_window_t> seen;
    for (int depth = 0; depth < kDeepest && !level.isEmpty(); ++depth) {
        QList<xcb_get_property_cookie_t> states;
        QList<xcb_query_tree_cookie_t> trees;
        for (const Step &s : std::as_const(level)) {
            states.append(xcb_get_property(c, 0, s.window, atoms.wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
            trees.append(xcb_query_tree(c, s.window));
        }
        QList<Step> next;
        for (qsizetype k = 0; k < level.size(); ++k) {
            xcb_get_property_reply_t *p = xcb_get_property_reply(c, states[k], nullptr);
            const bool client = atoms.wmState != XCB_ATOM_NONE && p && p->type != XCB_ATOM_NONE;
            free(p);
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, trees[k], nullptr);
            if (client) {
                if (level[k].window != tops[level[k].top])
                    out[level[k].top].append(level[k].window);
                seen.insert(level[k].window);
            } else if (tree) {
                // A client's own subwindows are the client's; below a frame the search goes on.
                const xcb_window_t *ids = xcb_query_tree_children(tree);
                for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                    next.append({level[k].top, ids[i]});
            }
            free(tree);
        }
        level = next;
    }
    // The listed clients not found so far, followed up to the top-level window holding them.
    QList<xcb_window_t> listed;
    if (atoms.clientList != XCB_ATOM_NONE) {
        xcb_get_property_reply_t *p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, atoms.clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        if (p && p->format == 32) {
            const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(p));
            for (int i = 0; i < xcb_get_property_value_length(p) / 4; ++i)
                if (!seen.contains(ids[i]))
                    listed.append(ids[i]);
        }
        free(p);
    }
    QList<std::pair<xcb_window_t, xcb_window_t>> climbing; // the client, and where the walk is
    for (const xcb_window_t w : std::as_const(listed))
        climbing.append({w, w});
    for (int depth = 0; depth < kDeepest && !climbing.isEmpty(); ++depth) {
        QList<xcb_query_tree_cookie_t> trees;
        for (const auto &step : std::as_const(climbing))
            trees.append(xcb_query_tree(c, step.second));
        QList<std::pair<xcb_window_t, xcb_window_t>> next;
        for (qsizetype k = 0; k < climbing.size(); ++k) {
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, trees[k], nullptr);
            const xcb_window_t parent = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
            free(tree);
            if (parent == root) {
                if (const auto at = topIndex.constFind(climbing[k].second); at != topIndex.constEnd())
                    if (!out[*at].contains(climbing[k].first))
                        out[*at].append(climbing[k].first);
            } else if (parent != XCB_WINDOW_NONE) {
                next.append({climbing[k].first, parent});
            }
        }
        climbing = next;
    }
    return out;
}

// The shown top-level windows, bottom to top. A window manager's frame stands for its clients:
// a client's number and process decide whether it is the app's (its process only while the
// app's windows are not shown).
QList<TopWindow> topWindows(xcb_connection_t *c, xcb_window_t root, const Atoms &atoms, bool shapes,
                            const QList<quint32> &excluded, const QList<quint32> &kept, bool showOwn)
{
    const uint32_t self = uint32_t(getpid());
    QList<TopWindow> out;
    QList<xcb_window_t> ids;
    for (const xcb_window_t id : children(c, root)) {
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
        const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        free(a);
        if (!shown)
            continue;
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
        if (!g)
            continue;
        TopWindow top;
        top.id = id;
        top.frame = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        top.alpha = g->depth == 32;
        const QPoint origin(g->x + g->border_width, g->y + g->border_width);
        free(g);
        top.seen = boundingShape(c, id, top.frame, origin, shapes);
        out.append(top);
        ids.append(id);
    }
    const QList<QList<xcb_window_t>> inside = clientsOf(c, root, ids, atoms);
    for (qsizetype i = 0; i < out.size(); ++i) {
        bool own = false;
        bool keep = false;
        for (const xcb_window_t w : inside[i]) {
            keep = keep || kept.contains(w);
            // A window the app marked as never shared is out even before the plan names it.
            own = own || excluded.contains(w) || (!showOwn && cardinalOf(c, w, atoms.pid, 0) == self) ||
                  cardinalOf(c, w, atoms.shareable, 1) == 0;
        }
        out[i].leftOut = own && !keep;
    }
    return out;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

Atoms atomsOf(xcb_connection_t *c)
{
    return {internAtom(c, "_NET_WM_PID"), internAtom(c, kShareable), internAtom(c, "WM_STATE"),
            internAtom(c, "_NET_CLIENT_LIST")};
}

// The pointer's picture over the frame, where the server tells it.
void drawCursor(xcb_connection_t *c, QImage &frame, const QRect &area)
{
    uint32_t body[1] = {0};
    auto *got =
        static_cast<uint8_t *>(reply(c, send(c, &fixesExtension, kFixesGetCursorImage, body, sizeof body, false)));
    if (!got)
        return;
    int16_t x, y;
    uint16_t w, h, hotX, hotY;
    std::memcpy(&x, got + 8, 2);
    std::memcpy(&y, got + 10, 2);
    std::memcpy(&w, got + 12, 2);
    std::memcpy(&h, got + 14, 2);
    std::memcpy(&hotX, got + 16, 2);
    std::memcpy(&hotY, got + 18, 2);
    uint32_t length = 0;
    std::memcpy(&length, got + 4, 4);
    if (w > 0 && h > 0 && length * 4 + 32 >= 32u + uint32_t(w) * h * 4) {
        const QImage cursor(got + 32, w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&frame);
        p.drawImage(QPoint(x - hotX - area.x(), y - hotY - area.y()), cursor);
    }
    free(got);
}

// Paints the places of the left-out windows in `frame` (the root's `area`) again from the
// windows below them, bottom up; what no pixmap shows stays black.
void paintOverOwn(xcb_connection_t *c, xcb_window_t root, QImage &frame, const QRect &area, const Atoms &atoms,
                  bool shapes, const QList<quint32> &excluded, const QList<quint32> &kept, bool showOwn,
                  const QList<TopWindow> &earlier = {})
{
    const QList<TopWindow> tops = topWindows(c, root, atoms, shapes, excluded, kept, showOwn);
    QRegion hidden;
    // A left-out window listed before the picture was read and gone since still has its
    // letters in it: its place is painted over too.
    for (const QList<TopWindow> *list : {&earlier, &tops})
        for (const TopWindow &t : *list)
            if (t.leftOut)
                hidden += t.seen & area;
    if (hidden.isEmpty())
        return;
    QPainter p(&frame);
    p.translate(-area.topLeft());
    p.setClipRegion(hidden);
    p.fillRect(hidden.boundingRect(), Qt::black);
    for (const TopWindow &t : tops) {
        const QRegion part = hidden & t.seen;
        if (t.leftOut || part.isEmpty())
            continue;
        const xcb_pixmap_t pixmap = namePixmap(c, t.id);
        if (pixmap == XCB_PIXMAP_NONE)
            continue;
        const QRect from = part.boundingRect();
        const QImage shown = readImage(c, pixmap, from.translated(-t.frame.topLeft()), t.alpha);
        xcb_free_pixmap(c, pixmap);
        if (shown.isNull())
            continue;
        p.setClipRegion(part);
        p.drawImage(from.topLeft(), shown);
    }
}

} // namespace

std::expected<std::unique_ptr<X11ComposedStream>, QString>
X11ComposedStream::start(const CapturePlan &plan, QRect area, QSize sent,
                         std::shared_ptr<tandro::room::LocalVideoTrack> track,
                         std::function<void(const QString &why)> ended)
{
    namespace gst = tandro::room::gst;
    gst::ensureInitialised();
    GstElement *src = gst::make("appsrc");
    if (!src)
        return std::unexpected(QStringLiteral("GStreamer has no appsrc"));
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                                        area.width(), "height", G_TYPE_INT, area.height(), "framerate",
                                        GST_TYPE_FRACTION, std::max(1, plan.fps), 1, nullptr);
    g_object_set(src, "caps", caps, "is-live", TRUE, "do-timestamp", TRUE, "format", GST_FORMAT_TIME, "max-bytes",
                 guint64(area.width()) * guint64(area.height()) * 8, "block", FALSE, nullptr);
    gst_caps_unref(caps);
    std::unique_ptr<X11ComposedStream> self(new X11ComposedStream);
    // A reference of its own: the composing thread may still push while the pipeline goes.
    self->m_source = GST_ELEMENT(gst_object_ref(src));
    self->m_area = area;
    self->m_window = plan.windowId;
    self->m_fps = std::max(1, plan.fps);
    self->m_cursor = plan.showCursor;
    self->m_excluded = plan.excludedWindowIds;
    self->m_kept = plan.keptWindowIds;
    self->m_showOwn = plan.showOwnWindows;
    // The pipeline starts only once pictures come.
    self->m_thread = std::thread([s = self.get()] { s->run(); });
    auto pipe = GstScreenStream::start(src, sent, plan.fps, std::move(track), std::move(ended));
    if (!pipe) {
        self->stop();
        return std::unexpected(pipe.error());
    }
    self->m_pipe = std::move(*pipe);
    return self;
}

void X11ComposedStream::markShareable(QWindow *window, bool shareable)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!window || !c)
        return;
    static const xcb_atom_t atom = internAtom(c, kShareable);
    if (atom == XCB_ATOM_NONE)
        return;
    // On the app's own connection, ahead of the window's map request: the server has it first.
    const uint32_t value = shareable ? 1 : 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom, XCB_ATOM_CARDINAL, 32, 1,
                        &value);
    xcb_flush(c);
}

bool X11ComposedStream::redirectsWindows(xcb_connection_t *c)
{
    return queryVersion(c, &compositeExtension, kCompositeQueryVersion, 0, 4);
}

bool X11ComposedStream::keepPixmaps(xcb_connection_t *c)
{
    return redirect(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root);
}

QImage X11ComposedStream::still(xcb_connection_t *c, QRect area)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    QImage frame = readImage(c, root, area, false);
    if (frame.isNull())
        return frame;
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &shapeExtension);
    paintOverOwn(c, root, frame, area, atomsOf(c), shape && shape->present, {}, {}, false);
    return frame;
}

QImage X11ComposedStream::windowStill(xcb_connection_t *c, quint32 window)
{
    if (!c || !window || !redirectsWindows(c))
        return {};
    // The window manager's frame, or the window itself without one: the child of the root.
    xcb_window_t top = window;
    for (int depth = 0;; ++depth) {
        xcb_query_tree_reply_t *q = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        if (!q || depth > 16) {
            free(q);
            return {};
        }
        const bool atRoot = q->parent == q->root || q->parent == XCB_WINDOW_NONE;
        const xcb_window_t parent = q->parent;
        free(q);
        if (atRoot)
            break;
        top = parent;
    }
    xcb_get_geometry_reply_t *own = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_get_geometry_reply_t *outer = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
    xcb_translate_coordinates_reply_t *t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, top, 0, 0), nullptr);
    QRect inside;
    bool alpha = false;
    if (own && outer && t) {
        // A window's pixmap holds its border too: its inside starts one border width in.
        inside = QRect(QPoint(t->dst_x + outer->border_width, t->dst_y + outer->border_width),
                       QSize(own->width, own->height));
        alpha = outer->depth == 32;
    }
    free(own);
    free(outer);
    free(t);
    if (inside.isEmpty())
        return {};
    // Only a window somebody redirects has a pixmap to name: a compositing manager does so
    // for every top-level window.
    const xcb_pixmap_t pixmap = namePixmap(c, top);
    if (pixmap == XCB_PIXMAP_NONE)
        return {};
    QImage shown = readImage(c, pixmap, inside, alpha);
    xcb_free_pixmap(c, pixmap);
    return shown.isNull() ? shown : shown.convertToFormat(QImage::Format_RGB32);
}

X11ComposedStream::~X11ComposedStream()
{
    stop();
}

bool X11ComposedStream::hasFrame() const
{
    return m_pipe && m_pipe->hasFrame();
}

void X11ComposedStream::stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_pipe)
        m_pipe->stop();
    if (m_source) {
        gst_object_unref(m_source);
        m_source = nullptr;
    }
}

void X11ComposedStream::leaveOut(const CapturePlan &plan)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_excluded = plan.excludedWindowIds;
    m_kept = plan.keptWindowIds;
    m_showOwn = plan.showOwnWindows;
    ++m_given;
}

bool X11ComposedStream::planTaken() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_taken == m_given || m_stopping;
}

void X11ComposedStream::run()
{
    // A connection of its own: the redirection lasts as long as it does.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        gst_app_src_end_of_stream(GST_APP_SRC(m_source));
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (m_window && !redirectWindow(c, m_window)) {
        qInfo("share: the shared window cannot be redirected - the capture ends");
        gst_app_src_end_of_stream(GST_APP_SRC(m_source));
        xcb_disconnect(c);
        return;
    }
    if (!m_window && !redirect(c, root))
        qInfo("share: the X server keeps no window pixmaps - the app's windows are left out as black");
    const bool cursor = m_cursor && queryVersion(c, &fixesExtension, kFixesQueryVersion, 4, 0);
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &shapeExtension);
    const bool shapes = shape && shape->present;
    const Atoms atoms = atomsOf(c);
    const auto interval = std::chrono::microseconds(1000000 / m_fps);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        QList<quint32> excluded;
        QList<quint32> kept;
        bool showOwn = false;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            if (m_wake.wait_until(hold, next, [this] { return m_stopping; }))
                break;
            excluded = m_excluded;
            kept = m_kept;
            showOwn = m_showOwn;
            m_taken = m_given;
        }
        next += interval;
        if (next < std::chrono::steady_clock::now())
            next = std::chrono::steady_clock::now() + interval;
        if (xcb_connection_has_error(c)) {
            qInfo("share: the X display is gone - the capture ends");
            gst_app_src_end_of_stream(GST_APP_SRC(m_source));
            break;
        }
        QImage frame;
        QRect area = m_area;
        if (m_window) {
            bool gone = false;
            frame = windowImage(c, m_window, m_area.size(), &area, &gone);
            if (gone) {
                qInfo("share: the shared window is gone - the capture ends");
                gst_app_src_end_of_stream(GST_APP_SRC(m_source));
                break;
            }
            // Hidden (minimised, say): the last picture stays.
            if (frame.isNull())
                continue;
        } else {
            const QList<TopWindow> earlier = topWindows(c, root, atoms, shapes, excluded, kept, showOwn);
            frame = readImage(c, root, m_area, false);
            if (frame.isNull())
                continue;
            paintOverOwn(c, root, frame, m_area, atoms, shapes, excluded, kept, showOwn, earlier);
        }
        if (cursor && (!m_window || area.size() == m_area.size()))
            drawCursor(c, frame, area);
        const qsizetype bytes = frame.sizeInBytes();
        GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(bytes), nullptr);
        gst_buffer_fill(buffer, 0, frame.constBits(), gsize(bytes));
        // Refused until the pipeline runs, and once it has stopped.
        gst_app_src_push_buffer(GST_APP_SRC(m_source), buffer);
    }
    xcb_disconnect(c);
}
