#pragma once
// Paints a drawing layer for its window at frame rate: the objects that have settled are kept in
// one cached picture and only what is new since is added to it; the stroke being drawn, recent
// updates, vanishing ink and pointers are painted over it on every frame.

#include <QImage>

#include <cstdint>
#include <vector>

class QPainter;
namespace tandro::annotation {
class InkLayer;
struct InkObject;
} // namespace tandro::annotation

class ScInkCanvas
{
public:
    // An object changed less than this long ago is painted live, not cached.
    static constexpr qint64 kSettleMs = 1000;

    void paint(QPainter &p, const tandro::annotation::InkLayer &layer, bool showNames, qint64 nowMs, qreal dpr = 1);
    int cachedCount() const { return int(m_cached.size()); }
    int rebuilds() const { return m_rebuilds; }

private:
    struct Sig
    {
        uint64_t id = 0;
        int64_t updatedMs = 0;
        size_t points = 0;
        double lastX = 0, lastY = 0;
        uint32_t stroke = 0;
        bool operator==(const Sig &) const = default;
    };
    static Sig sigOf(const tandro::annotation::InkObject &o);

    QImage m_image;
    std::vector<Sig> m_cached;
    int m_rebuilds = 0;
};
