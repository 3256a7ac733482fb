/*
 * Splits the layer's objects into a settled run at the bottom, kept as pixels in m_image, and a
 * rest that is painted live. paint checks the cached signatures against the current objects,
 * rebuilds or extends the picture, then draws it with the rest on top. m_cached[i] stands for
 * objects[i], so both lists keep one order.
 */
#include "ScInkCanvas.h"

#include "InkLayer.h"
#include "ScInkPainter.h"

#include <QPainter>

using namespace tandro::annotation;

ScInkCanvas::Sig ScInkCanvas::sigOf(const InkObject &o)
{
    Sig s;
    s.id = o.id;
    s.updatedMs = o.updatedMs;
    s.points = o.pts.size();
    if (!o.pts.empty()) {
        s.lastX = o.pts.back().x;
        s.lastY = o.pts.back().y;
    }
    s.stroke = o.style.stroke;
    return s;
}

void ScInkCanvas::paint(QPainter &p, const InkLayer &layer, bool showNames, qint64 nowMs, qreal dpr)
{
    const std::vector<InkObject> &objects = layer.objects();
    auto live = [&](const InkObject &o) {
        return o.expireMs != 0 || o.type == InkTool::Pointer || o.id == layer.draftId() ||
               o.updatedMs > nowMs - kSettleMs;
    };
    // The settled objects are the longest run from the bottom with nothing live in it, so the
    // stacking order stays exact.
    size_t settled = 0;
    // With settled, settled, live, settled from the bottom, this stops at 2, and the fourth object
    // is painted on each frame too.
    while (settled < objects.size() && !live(objects[settled]))
        ++settled;

    const QSize size(qRound(layer.viewWidth() * dpr), qRound(layer.viewHeight() * dpr));
    // Pixels cannot be taken back out of the picture, so a cached object that turns live again
    // forces a rebuild: 5 cached against 3 settled fails here.
    bool prefixHolds = m_image.size() == size && m_cached.size() <= settled;
    for (size_t i = 0; prefixHolds && i < m_cached.size(); ++i)
        prefixHolds = m_cached[i] == sigOf(objects[i]);
    if (!prefixHolds) {
        ++m_rebuilds;
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(dpr);
        m_image.fill(Qt::transparent);
        m_cached.clear();
    }
    if (m_cached.size() < settled) {
        QPainter cache(&m_image);
        cache.setRenderHint(QPainter::Antialiasing, true);
        for (size_t i = m_cached.size(); i < settled; ++i) {
            ScInkPainter::paintOne(cache, layer, objects[i], showNames, nowMs);
            m_cached.push_back(sigOf(objects[i]));
        }
    }
    p.drawImage(QPointF(0, 0), m_image);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (size_t i = settled; i < objects.size(); ++i)
        ScInkPainter::paintOne(p, layer, objects[i], showNames, nowMs);
}
