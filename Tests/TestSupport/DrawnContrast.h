#pragma once
// The contrast of every text a window draws, read from the window itself: each shown text's own
// colour over the colour most of its box is painted in (the grab's, so any fill, role or not,
// counts), at 4.5:1, or 3:1 for large text. A disabled control's text is left out.

#include "Contrast.h"
#include "TextFit.h"

#include <QHash>

#include <algorithm>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

namespace DrawnContrast {

inline bool enabled(const QQuickItem *item)
{
    return item->isEnabled();
}

// The colour most pixels of `box` have in `shot`, other than ones within a few steps of `ink`.
inline QColor fillUnder(const QImage &shot, const QRect &box, const QColor &ink)
{
    QHash<QRgb, int> counts;
    const QRect inside = box & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor c = QColor::fromRgb(it.key());
        const bool isInk = std::abs(c.red() - ink.red()) < 6 && std::abs(c.green() - ink.green()) < 6 &&
                           std::abs(c.blue() - ink.blue()) < 6;
        if (!isInk && it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return most < 0 ? ink : QColor::fromRgb(best);
}

inline QStringList faults(QQuickWindow *window)
{
    QStringList out;
    const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    const qreal scale = shot.width() / qreal(std::max(1, window->width()));
    for (const TextFit::Shown &s : TextFit::shownTexts(window)) {
        if (s.visible.width() < 2 || s.visible.height() < 2 || !enabled(s.item))
            continue;
        // A text drawn in several colours (rich text with its own colours) has no one colour;
        // emoji come in their own colours, and a text of nothing but them has no ink to measure.
        if (s.item->property("textFormat").toInt() == Qt::RichText)
            continue;
        const QString text = s.item->property("text").toString();
        if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        QColor ink = s.item->property("color").value<QColor>();
        const QRect box = QRectF(s.visible.topLeft() * scale, s.visible.size() * scale).toAlignedRect();
        const QColor fill = fillUnder(shot, box, ink);
        // A see-through ink and a faded item are what the eye gets over the fill.
        const qreal alpha = ink.alphaF() * TextFit::opacityOf(s.item);
        ink = QColor::fromRgbF(ink.redF() * alpha + fill.redF() * (1 - alpha),
                               ink.greenF() * alpha + fill.greenF() * (1 - alpha),
                               ink.blueF() * alpha + fill.blueF() * (1 - alpha));
        const QFont font = s.item->property("font").value<QFont>();
        const qreal px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
        const bool large = px >= 24 || (px >= 18.66 && font.weight() >= QFont::Bold);
        const double measured = Contrast::ratio(ink, fill);
        const double needed = large ? 3.0 : 4.5;
        if (measured < needed)
            out << QStringLiteral("%1: %2 on %3, %4:1, needs %5:1")
                       .arg(TextFit::label(s.item), ink.name(), fill.name())
                       .arg(measured, 0, 'f', 2)
                       .arg(needed);
    }
    return out;
}

} // namespace DrawnContrast
