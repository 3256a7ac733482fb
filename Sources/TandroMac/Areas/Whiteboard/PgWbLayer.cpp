#include "PgWbLayer.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

QString draftId(const PgWbRender::Frame &f)
{
    return f.previewOn && f.draft ? f.draft->id : QString();
}

} // namespace

void PgWbLayer::clear()
{
    m_image = QImage();
    m_elements = {};
    m_order = {};
    m_doc = nullptr;
}

bool PgWbLayer::sameContent(const PgWbRender::Frame &f, qreal dpr) const
{
    return !m_image.isNull() && m_doc == f.doc && m_elements.constData() == f.doc->elements.constData() &&
           m_elements.size() == f.doc->elements.size() && m_zoom == f.zoom && m_dark == f.dark &&
           m_hidden == f.hiddenId && m_draft == draftId(f) && m_size == f.size.toSize() && m_dpr == dpr;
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
    int count = 0;
    const QSize px(int(std::ceil(f.size.width() * dpr)), int(std::ceil(f.size.height() * dpr)));
    if (px.isEmpty())
        return 0;
    const QPoint by = origin - m_origin;
    if (sameContent(f, dpr) && std::abs(by.x()) < px.width() && std::abs(by.y()) < px.height()) {
        m_reused = true;
        if (!by.isNull()) {
            scroll(by);
            m_origin = origin;
            if (by.x() != 0) {
                const int w = std::abs(by.x());
                count += redraw(f, QRect(by.x() > 0 ? px.width() - w : 0, 0, w, px.height()));
            }
            if (by.y() != 0) {
                const int h = std::abs(by.y());
                count += redraw(f, QRect(0, by.y() > 0 ? px.height() - h : 0, px.width(), h));
            }
        }
    } else {
        m_reused = false;
        if (m_image.size() != px) {
            m_image = QImage(px, QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(dpr);
        }
        if (!(m_doc == f.doc && m_elements.constData() == f.doc->elements.constData() &&
              m_elements.size() == f.doc->elements.size()))
            m_order = PgWbRender::frameOrder(*f.doc);
        m_doc = f.doc;
        m_elements = f.doc->elements;
        m_zoom = f.zoom;
        m_dark = f.dark;
        m_hidden = f.hiddenId;
        m_draft = draftId(f);
        m_size = f.size.toSize();
        m_dpr = dpr;
        m_origin = origin;
        count = redraw(f, QRect(QPoint(0, 0), px));
    }
    p.drawImage(QPointF(0, 0), m_image);
    PgWbRender::paintOverlay(p, f);
    return count;
}

int PgWbLayer::redraw(const PgWbRender::Frame &f, QRect strip)
{
    QPainter q(&m_image);
    q.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF area(strip.x() / m_dpr, strip.y() / m_dpr, strip.width() / m_dpr, strip.height() / m_dpr);
    q.fillRect(area, Qt::transparent);
    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    q.setClipRect(area);
    return PgWbRender::paintElements(q, f, m_order, area);
}

void PgWbLayer::scroll(QPoint by)
{
    // Content moves against the view: what was at x now shows at x - by.x.
    const int w = m_image.width(), h = m_image.height();
    const qsizetype stride = m_image.bytesPerLine();
    uchar *bits = m_image.bits();
    const int dx = by.x(), dy = by.y();
    const int cols = w - std::abs(dx);
    const int srcX = dx > 0 ? dx : 0, dstX = dx > 0 ? 0 : -dx;
    const auto move = [&](int dstRow) {
        const int srcRow = dstRow + dy;
        std::memmove(bits + dstRow * stride + dstX * 4, bits + srcRow * stride + srcX * 4, size_t(cols) * 4);
    };
    if (dy >= 0) {
        for (int y = 0; y + dy < h; ++y)
            move(y);
    } else {
        for (int y = h - 1; y + dy >= 0; --y)
            move(y);
    }
}
