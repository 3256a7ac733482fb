/*
 * Paints one of two fixed drawings, chosen by the item's art name. Each drawing is a table of
 * pieces, and a piece is one path with its colour and either a stroke width or a fill. paint
 * scales the painter from the 100-unit square to the item, then turns each path text into a
 * painter path and draws the pieces in table order, later ones over earlier ones. Setting a new
 * name is what asks for a repaint.
 */
#include "PgActivityArt.h"

#include "ShPathData.h"
#include "TdxArt.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// One layer of a drawing. The path text points at a string literal, which lives as long as the
// program, so nothing is copied or freed. The width is in the units of the 100-unit square and
// counts only when stroke is true; filled pieces carry 0.
struct Piece
{
    bool stroke;
    const char16_t *d;
    quint32 rgb;
    qreal width;
};

const Piece kPartyPopper[] = {
    {true, u"M58,56 C56,40 68,30 73,39 C78,48 63,50 67,36 C70,26 79,23 84,27", TdxArt::Celebration::violet, 2.2},
    {true, u"M51,50 C45,41 39,38 41,30 C43,22 53,26 49,32", TdxArt::Celebration::lilac, 2},
    {true, u"M65,60 C75,55 83,61 81,67 C79,73 71,69 75,61 C79,53 88,55 93,51", TdxArt::Celebration::gold, 2},
    {true, u"M70,71 C80,73 88,79 84,84 C80,88 75,82 81,78 C87,74 92,79 96,77", TdxArt::Celebration::rose, 2},
    {false, u"M28,92 L48,52 C57.333,56 65.333,63.333 72,74 Z", TdxArt::Celebration::yellow, 0},
    {false, u"M33,82 L36,76 L45.6,84.8 L39,87.5 Z M40,68 L43,62 L61,78.5 L54.4,81.2 Z", TdxArt::Celebration::violet, 0},
    {true, u"M48,52 C57.333,56 65.333,63.333 72,74", TdxArt::Celebration::amber, 3},
    {false, u"M27,27 L31,25 L34,34 L30,36 Z", TdxArt::Celebration::purple, 0},
    {false, u"M18,71 L27,67 L29,71 L20,75 Z", TdxArt::Celebration::teal, 0},
    {false, u"M86,44 L96,41 L97,44.5 L87,47.5 Z", TdxArt::Celebration::rose, 0},
    {false, u"M70,86 L73,85 L75.5,93 L72.5,94 Z", TdxArt::Celebration::gold, 0},
    {false, u"M50,19 L51.2,22.8 L55,24 L51.2,25.2 L50,29 L48.8,25.2 L45,24 L48.8,22.8 Z", TdxArt::Celebration::rose, 0},
    {false, u"M80,9 L81,12 L84,13 L81,14 L80,17 L79,14 L76,13 L79,12 Z", TdxArt::Celebration::teal, 0},
    {false, u"M90,66 L90.9,68.6 L93.5,69.5 L90.9,70.4 L90,73 L89.1,70.4 L86.5,69.5 L89.1,68.6 Z",
     TdxArt::Celebration::rose, 0},
    {false, u"M22.0,45.5 A1.5,1.5 0 1 0 25.0,45.5 A1.5,1.5 0 1 0 22.0,45.5 Z", TdxArt::Celebration::navy, 0},
    {false, u"M60.0,13.5 A1.5,1.5 0 1 0 63.0,13.5 A1.5,1.5 0 1 0 60.0,13.5 Z", TdxArt::Celebration::teal, 0},
    {false, u"M40.0,17.3 A1.3,1.3 0 1 0 42.6,17.3 A1.3,1.3 0 1 0 40.0,17.3 Z", TdxArt::Celebration::lilac, 0},
    {false, u"M94.0,31.3 A1.3,1.3 0 1 0 96.6,31.3 A1.3,1.3 0 1 0 94.0,31.3 Z", TdxArt::Celebration::purple, 0},
};

// Listed from back to front: the rear flaps, the dark opening, the streamers rising out of it, the
// two front faces with their lilac bands, then the front flaps, which cover the tops of those
// bands. Moving the opening after the streamers would hide their lower ends. The confetti comes
// last and lies clear of that order.
const Piece kGiftBox[] = {
    {false, u"M30,56 L52,48 L45,37 L23,45 Z", TdxArt::Celebration::lavender, 0},
    {false, u"M52,48 L72,55 L80,45 L59,38 Z", TdxArt::Celebration::lavender, 0},
    {false, u"M30,56 L52,48 L72,55 L50,64 Z", TdxArt::Celebration::deepViolet, 0},
    {true, u"M46,55 C42,42 33,38 35,28 C36,21 44,23 41,29", TdxArt::Celebration::violet, 2.2},
    {true, u"M52,56 C55,42 50,33 56,25 C60,20 67,24 62,29", TdxArt::Celebration::gold, 2.2},
    {true, u"M57,56 C64,47 71,46 73,38 C74,32 67,31 69,37", TdxArt::Celebration::rose, 2},
    {true, u"M49,56 C47,46 51,39 47,30", TdxArt::Celebration::lilac, 2},
    {false, u"M30,56 L50,64 L50,88 L32,78 Z", TdxArt::Celebration::lavender, 0},
    {false, u"M50,64 L72,55 L70,78 L50,88 Z", TdxArt::Celebration::plum, 0},
    {false, u"M38.5,59.4 L42.5,61 L42.5,84 L39,82 Z", TdxArt::Celebration::lilac, 0},
    {false, u"M59,60.3 L63,58.6 L62.2,81.6 L58.6,83.4 Z", TdxArt::Celebration::lilac, 0},
    {false, u"M30,56 L50,64 L45,70.5 L23,62 Z", TdxArt::Celebration::lavender, 0},
    {false, u"M50,64 L72,55 L79.5,61.5 L57,70.5 Z", TdxArt::Celebration::lavender, 0},
    {false, u"M20,36 L24,34 L27,43 L23,45 Z", TdxArt::Celebration::purple, 0},
    {false, u"M12,64 L21,60 L23,64 L14,68 Z", TdxArt::Celebration::teal, 0},
    {false, u"M83,28 L92,24 L93.5,27.5 L84.5,31.5 Z", TdxArt::Celebration::rose, 0},
    {false, u"M84,66 L87,65 L89.5,73 L86.5,74 Z", TdxArt::Celebration::gold, 0},
    {false, u"M78,14 L81,12.5 L84,19 L81,20.5 Z", TdxArt::Celebration::teal, 0},
    {false, u"M28,13 L29.2,16.8 L33,18 L29.2,19.2 L28,23 L26.8,19.2 L23,18 L26.8,16.8 Z", TdxArt::Celebration::rose, 0},
    {false, u"M60,6 L61,9 L64,10 L61,11 L60,14 L59,11 L56,10 L59,9 Z", TdxArt::Celebration::teal, 0},
    {false, u"M90,46 L90.9,48.6 L93.5,49.5 L90.9,50.4 L90,53 L89.1,50.4 L86.5,49.5 L89.1,48.6 Z",
     TdxArt::Celebration::rose, 0},
    {false, u"M14.0,51.5 A1.5,1.5 0 1 0 17.0,51.5 A1.5,1.5 0 1 0 14.0,51.5 Z", TdxArt::Celebration::navy, 0},
    {false, u"M44.0,13.3 A1.3,1.3 0 1 0 46.6,13.3 A1.3,1.3 0 1 0 44.0,13.3 Z", TdxArt::Celebration::lilac, 0},
    {false, u"M92.0,39.3 A1.3,1.3 0 1 0 94.6,39.3 A1.3,1.3 0 1 0 92.0,39.3 Z", TdxArt::Celebration::purple, 0},
    {false, u"M74.0,85.5 A1.5,1.5 0 1 0 77.0,85.5 A1.5,1.5 0 1 0 74.0,85.5 Z", TdxArt::Celebration::gold, 0},
};

} // namespace

PgActivityArt::PgActivityArt(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

// An unchanged name returns early, with no signal and no repaint. The name starts out null, which
// compares equal to an empty string, so setting an empty name first also changes nothing.
void PgActivityArt::setArt(const QString &art)
{
    if (art == m_art)
        return;
    m_art = art;
    emit artChanged();
    // A painted item keeps its last picture until it is told to update; without this the old
    // drawing would stay on screen.
    update();
}

void PgActivityArt::paint(QPainter *p)
{
    // Generic because the two tables are arrays of different lengths: taken by reference, each
    // keeps its size and can be looped over.
    const auto draw = [&](const auto &pieces) {
        // The shorter side decides, so the drawing keeps its proportions. An item of 200 × 120
        // gets a scale of 1.2: the picture takes the left 120 × 120 and the rest stays empty, as
        // nothing is centred. Stroke widths grow too, from 2.2 to 2.64.
        const qreal scale = std::min(width(), height()) / 100.0;
        p->setRenderHint(QPainter::Antialiasing);
        p->scale(scale, scale);
        for (const Piece &piece : pieces) {
            QPainterPath path = ShPathData::path(QStringView(piece.d));
            // The colour comes out opaque whatever the top byte of the number holds, since fromRgb
            // ignores alpha.
            const QColor colour = QColor::fromRgb(piece.rgb);
            if (piece.stroke) {
                QPen pen(colour, piece.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                pen.setMiterLimit(10);
                p->strokePath(path, pen);
            } else {
                // A painter path starts with the odd-even rule, which leaves holes where a shape
                // overlaps itself; the winding rule fills parts that turn the same way.
                path.setFillRule(Qt::WindingFill);
                p->fillPath(path, colour);
            }
        }
    };
    // Any other name, an empty one included, gets the party popper.
    if (m_art == u"giftBox"_s)
        draw(kGiftBox);
    else
        draw(kPartyPopper);
}
