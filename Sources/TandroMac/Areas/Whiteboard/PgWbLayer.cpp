#include "PgWbLayer.h"

#include <QMetaObject>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <limits>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// How far past the view a picture reaches on each side, in device pixels: a pan of that much
// moves the picture and draws nothing.
constexpr int kMargin = 256;

// At most this many elements added since the last picture are drawn over it while the next one
// is drawn.
constexpr qsizetype kMostAddedOver = 64;

QString draftId(const PgWbRender::Frame &f)
{
    return f.previewOn && f.draft ? f.draft->id : QString();
}

// Roughly what drawing the element costs, in units of a small shape's drawing: a stroke's
// points and a text's characters each cost about as much as a shape.
double costOf(const PgWbElement &e)
{
    return 1 + double(e.pts.size()) + double(e.text.size()) / 2;
}

} // namespace

bool PgWbLayer::Look::sameKind(const Look &o) const
{
    return doc == o.doc && dark == o.dark && hidden == o.hidden && draft == o.draft && dpr == o.dpr;
}

bool PgWbLayer::Look::sameView(const Look &o) const
{
    return sameKind(o) && zoom == o.zoom;
}

bool PgWbLayer::Look::sameAs(const Look &o) const
{
    return sameView(o) && elements.constData() == o.elements.constData() && elements.size() == o.elements.size();
}

PgWbLayer::PgWbLayer() = default;

PgWbLayer::~PgWbLayer()
{
    {
        std::lock_guard hold(m_lock);
        m_quit = true;
        m_stopJob = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PgWbLayer::onReady(QObject *context, std::function<void()> ready)
{
    std::lock_guard hold(m_lock);
    m_context = context;
    m_ready = std::move(ready);
}

void PgWbLayer::clear()
{
    {
        std::lock_guard hold(m_lock);
        m_pending.reset();
        m_done.reset();
        m_stopJob = true;
    }
    m_shown = {};
    m_order = {};
    m_orderOf = {};
    m_complete = true;
}

bool PgWbLayer::settle(int ms)
{
    std::unique_lock hold(m_lock);
    return m_wake.wait_for(hold, std::chrono::milliseconds(ms), [this] { return !m_pending && !m_busy; });
}

PgWbLayer::Look PgWbLayer::lookOf(const PgWbRender::Frame &f, qreal dpr) const
{
    Look look;
    look.elements = f.doc->elements;
    look.doc = f.doc;
    look.zoom = f.zoom;
    look.dark = f.dark;
    look.hidden = f.hiddenId;
    look.draft = draftId(f);
    look.dpr = dpr;
    return look;
}

PgWbLayer::Picture PgWbLayer::draw(const PgWbRender::Frame &given, const Look &look, QRect rect,
                                   const PgWbRender::Order &order, PgWbFrameCache &kept, int *count,
                                   const std::atomic<bool> *stop)
{
    Picture pic;
    pic.look = look;
    pic.rect = rect;
    pic.image = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    pic.image.setDevicePixelRatio(look.dpr);
    pic.image.fill(Qt::transparent);
    const double z = std::max(look.zoom, 0.01);
    PgWbRender::Frame f = given;
    f.kept = &kept;
    f.stop = stop;
    f.panX = rect.x() / (z * look.dpr);
    f.panY = rect.y() / (z * look.dpr);
    f.size = QSizeF(rect.width() / look.dpr, rect.height() / look.dpr);
    QPainter q(&pic.image);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    const int drawn = PgWbRender::paintElements(q, f, order, QRectF(QPointF(0, 0), f.size));
    if (count)
        *count += drawn;
    return pic;
}

double PgWbLayer::cost(const PgWbRender::Frame &f, QRect rect, qreal dpr)
{
    const QList<PgWbElement> &elements = f.doc->elements;
    if (m_orderOf.constData() != elements.constData() || m_orderOf.size() != elements.size()) {
        // A board this layer has not ordered yet: ordered here only when all of it is cheap.
        double all = 0;
        for (const PgWbElement &e : elements) {
            all += costOf(e);
            if (all > kSyncBudget)
                return std::numeric_limits<double>::infinity();
        }
        m_order = PgWbRender::frameOrder(*f.doc);
        m_orderOf = elements;
        return all;
    }
    const double z = std::max(f.zoom, 0.01);
    const double k = z * dpr;
    // The culling margin paintElements adds, in board units.
    const double m = 40 / z;
    const QRectF visible(rect.x() / k - m, rect.y() / k - m, rect.width() / k + 2 * m, rect.height() / k + 2 * m);
    double sum = 0;
    for (qsizetype i = 0; i < m_order.index.size(); ++i) {
        const QRectF &box = m_order.box[i];
        if (box.left() > visible.right() || box.top() > visible.bottom() || box.right() < visible.left() ||
            box.bottom() < visible.top())
            continue;
        // Filling pixels costs too: a shape of 2,000 view pixels about as much as a small one.
        const QRectF on = box.intersected(visible);
        sum += costOf(elements[m_order.index[i]]) + on.width() * on.height() * z * z / 2000;
        if (sum > kSyncBudget)
            break;
    }
    return sum;
}

void PgWbLayer::request(const PgWbRender::Frame &f, const Look &look, QRect view, QRect rect)
{
    std::lock_guard hold(m_lock);
    if (m_busy && m_runningLook && m_runningLook->sameAs(look) && m_runningRect.contains(view))
        return;
    if (m_pending && m_pending->look.sameAs(look) && m_pending->rect.contains(view))
        return;
    // A picture being drawn in another look is of no use. One of an older board, another zoom
    // step or a nearby place is still a better stand-in than the last, so it is finished.
    if (m_busy && m_runningLook &&
        !(m_runningLook->sameKind(look) && m_runningLook->zoom < 2 * look.zoom && look.zoom < 2 * m_runningLook->zoom &&
          (m_runningLook->zoom != look.zoom || m_runningRect.intersects(view))))
        m_stopJob = true;
    Job job;
    job.doc = *f.doc;
    if (f.previewOn && f.draft) {
        job.draft = *f.draft;
        job.hasDraft = true;
    }
    job.look = look;
    job.rect = rect;
    job.serial = ++m_serial;
    m_pending = std::move(job);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_all();
}

void PgWbLayer::run()
{
    // Below the window's thread, which then never waits for a core behind a picture.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 5);
    PgWbFrameCache kept;
    QList<PgWbElement> orderOf;
    PgWbRender::Order order;
    for (;;) {
        Job job;
        {
            std::unique_lock hold(m_lock);
            m_wake.wait(hold, [this] { return m_quit || m_pending; });
            if (m_quit)
                return;
            job = std::move(*m_pending);
            m_pending.reset();
            m_busy = true;
            m_runningLook = job.look;
            m_runningRect = job.rect;
            m_stopJob = false;
        }
        if (orderOf.constData() != job.doc.elements.constData() || orderOf.size() != job.doc.elements.size()) {
            order = PgWbRender::frameOrder(job.doc);
            orderOf = job.doc.elements;
        }
        PgWbRender::Frame f;
        f.doc = &job.doc;
        f.zoom = job.look.zoom;
        f.dark = job.look.dark;
        f.hiddenId = job.look.hidden;
        f.previewOn = job.hasDraft;
        f.draft = job.hasDraft ? &job.draft : nullptr;
        Picture pic = draw(f, job.look, job.rect, order, kept, nullptr, &m_stopJob);
        pic.serial = job.serial;
        QObject *context = nullptr;
        std::function<void()> ready;
        {
            std::lock_guard hold(m_lock);
            m_busy = false;
            m_runningLook.reset();
            if (!m_stopJob && !m_quit) {
                m_done = std::move(pic);
                m_doneOrder = order;
                m_doneOrderOf = orderOf;
                context = m_context;
                ready = m_ready;
            }
        }
        m_wake.notify_all();
        if (context && ready)
            QMetaObject::invokeMethod(context, ready, Qt::QueuedConnection);
    }
}

void PgWbLayer::showStandIn(QPainter &p, const PgWbRender::Frame &f, QRect view, const Look &look)
{
    if (m_shown.image.isNull() || !m_shown.look.sameView(look)) {
        if (m_shown.image.isNull() || m_shown.look.zoom <= 0 || !m_shown.look.sameKind(look))
            return;
        // Another zoom: the last picture scaled to this one until the new one is drawn.
        const double s = look.zoom / m_shown.look.zoom;
        const QRectF at((m_shown.rect.x() * s - view.x()) / look.dpr, (m_shown.rect.y() * s - view.y()) / look.dpr,
                        m_shown.rect.width() * s / look.dpr, m_shown.rect.height() * s / look.dpr);
        p.drawImage(at, m_shown.image);
        return;
    }
    p.drawImage(QPointF(m_shown.rect.topLeft() - view.topLeft()) / look.dpr, m_shown.image);
    // What was just added, as a stroke the person finished, shows at once over the last picture.
    const QList<PgWbElement> &now = f.doc->elements;
    const qsizetype before = m_shown.look.elements.size();
    if (now.size() <= before || now.size() - before > kMostAddedOver)
        return;
    const double z = std::max(f.zoom, 0.01);
    p.save();
    p.translate(-f.panX * z, -f.panY * z);
    p.scale(z, z);
    for (qsizetype i = before; i < now.size(); ++i) {
        const PgWbElement &e = now[i];
        if (e.id != look.draft && e.id != look.hidden)
            PgWbRender::draw(p, e, look.dark, false, &m_kept);
    }
    p.restore();
}

int PgWbLayer::paint(QPainter &p, const PgWbRender::Frame &given)
{
    if (!given.doc)
        return 0;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const double z = std::max(given.zoom, 0.01);
    // The view snaps to whole device pixels so that moved pixels match freshly drawn ones.
    const QPoint origin(int(std::lround(given.panX * z * dpr)), int(std::lround(given.panY * z * dpr)));
    PgWbRender::Frame f = given;
    f.kept = &m_kept;
    f.panX = origin.x() / (z * dpr);
    f.panY = origin.y() / (z * dpr);

    PgWbRender::paintBackdrop(p, f);
    const QSize px(int(std::ceil(f.size.width() * dpr)), int(std::ceil(f.size.height() * dpr)));
    if (px.isEmpty())
        return 0;
    const QRect view(origin, px);
    const Look look = lookOf(f, dpr);
    {
        std::lock_guard hold(m_lock);
        if (m_done) {
            if (m_done->serial > m_shown.serial) {
                m_shown = std::move(*m_done);
                if (m_doneOrderOf.constData() != m_orderOf.constData()) {
                    m_order = std::move(m_doneOrder);
                    m_orderOf = std::move(m_doneOrderOf);
                }
            }
            m_done.reset();
            m_doneOrder = {};
            m_doneOrderOf = {};
        }
    }
    int count = 0;
    m_reused = false;
    const bool same = !m_shown.image.isNull() && m_shown.look.sameAs(look);
    if (same && m_shown.rect.contains(view)) {
        m_reused = true;
        m_complete = true;
        // Near the picture's edge on a board too big to draw within a frame: the next picture is
        // drawn ahead.
        if (!m_shown.rect.adjusted(kMargin / 2, kMargin / 2, -kMargin / 2, -kMargin / 2).contains(view) &&
            cost(f, view.adjusted(-kMargin, -kMargin, kMargin, kMargin), dpr) > kSyncBudget)
            request(f, look, view, view.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    } else {
        // After a zoom step the view alone, sooner; the margin follows when the view moves. An
        // edit whose view alone is cheap is drawn at once, so that it never shows late.
        QRect want = !m_shown.image.isNull() && !m_shown.look.sameView(look)
                         ? view
                         : view.adjusted(-kMargin, -kMargin, kMargin, kMargin);
        if (want != view && cost(f, want, dpr) > kSyncBudget && cost(f, view, dpr) <= kSyncBudget)
            want = view;
        if (cost(f, want, dpr) <= kSyncBudget) {
            {
                // What the layer's thread draws is older than this.
                std::lock_guard hold(m_lock);
                m_pending.reset();
                m_stopJob = true;
            }
            m_shown = draw(f, look, want, m_order, m_kept, &count, nullptr);
            m_shown.serial = ++m_serial;
            m_complete = true;
        } else {
            request(f, look, view, want);
            m_complete = false;
        }
    }
    if (m_complete)
        p.drawImage(QPointF(m_shown.rect.topLeft() - view.topLeft()) / dpr, m_shown.image);
    else
        showStandIn(p, f, view, look);
    PgWbRender::paintOverlay(p, f);
    return count;
}
