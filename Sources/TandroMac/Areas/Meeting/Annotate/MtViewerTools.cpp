/*
 * Turns the annotate bar, pointer input and the View Options menu into changes of two stores:
 * MtViewerInk holds the marks, tool, colour and typed text, while the host's state holds annotate
 * mode, zoom and pan. Setters write to a store and emit changed, which refreshes the menu rows and
 * the property signals. Changes to the marks go through redraw, which raises the turn and keeps
 * the echo timer running while marks are shown. A drag either draws or pans: panStart decides, and
 * panMove acts only after it agreed. paint scales the shown marks from picture fractions to the
 * canvas size.
 */
#include "MtViewerTools.h"
#include "MtShared.h"

#include "MtB4.h"
#include "MtViewGeom.h"
#include "MtViewerInk.h"
#include "ShRowModel.h"
#include "ScPenSwatches.h"
#include "ScViewerAnnotate.h"

#include "TdxLog.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <utility>

using tandro::annotation::InkTool;

namespace {

using MtShared::kFs;
using MtShared::kPx;
using MtShared::kSt;

} // namespace

namespace {

// The first key equals the stamp MtViewerInk starts with. Keys and labels pass through fromLatin1,
// so text outside Latin-1 belongs in a QStringLiteral, as the glyphs are.
QList<MtViewerTools::StampRow> stampRows()
{
    auto stamp = [](const char *name, const QString &glyph, const char *label) {
        return MtViewerTools::StampRow{QString::fromLatin1(name), glyph, QString::fromLatin1(label)};
    };
    return {
        stamp("check", QStringLiteral("\u2714"), "Check mark"), stamp("arrowstamp", QStringLiteral("\u2794"), "Arrow"),
        stamp("cross", QStringLiteral("\u2716"), "X"),          stamp("star", QStringLiteral("\u2605"), "Star"),
        stamp("heart", QStringLiteral("\u2665"), "Heart"),      stamp("qm", QStringLiteral("?"), "Question mark")};
}

} // namespace

MtViewerTools::MtViewerTools(Host &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_palette(new ShRowModel<ScPenSwatch>(this))
    , m_stamps(new ShRowModel<StampRow>(this))
    , m_menuRows(new ShRowModel<MenuRow>(this))
{
    m_palette->setRows(scPenSwatches());
    m_stamps->setRows(stampRows());
    m_propertySignals.follow(this);
    // Until menuRows has been read once there is nothing to keep current, so earlier changes skip
    // the rebuild.
    connect(this, &MtViewerTools::changed, this, [this] {
        if (m_menuAsked)
            refreshMenu();
    });
    // The echo: own marks fade out of the canvas once the video shows them.
    m_echo.setInterval(250);
    // The timer stops before the last redraw, and that redraw still has to happen: it wipes the
    // marks whose echo time just ran out. With no marks shown, redraw does not start the timer
    // again.
    connect(&m_echo, &QTimer::timeout, this, [this] {
        if (ink().shownMarks().empty())
            m_echo.stop();
        redraw();
    });
}

MtViewerInk &MtViewerTools::ink() const
{
    return m_host.viewerInk();
}

bool MtViewerTools::annotating() const
{
    return m_host.y().annotating;
}

bool MtViewerTools::allowed() const
{
    return m_host.isHost() || m_host.y().annoAllowed;
}

// The identity is what stands before the last bar, so a bar inside the identity does no harm:
// "ann-native|screen" gives "ann-native" and passes, "ann|screen" does not. An empty key, or one
// with nothing before the bar, counts as honoured.
bool MtViewerTools::sharerHonours() const
{
    const QString key = m_host.shownShareKey();
    const qsizetype bar = key.lastIndexOf(u'|');
    if (bar <= 0)
        return true;
    return key.left(bar).endsWith(QLatin1String("-native"));
}

int MtViewerTools::tool() const
{
    return ink().tool;
}

void MtViewerTools::setTool(int tool)
{
    if (ink().tool == tool)
        return;
    ink().tool = tool;
    emit changed();
}

void MtViewerTools::openBar()
{
    if (!allowed() || !sharerHonours())
        return;
    // Tool 0 is the mouse, which draws nothing, so opening the bar with it falls back to tool 1.
    // Any other tool is kept from the last time.
    if (ink().tool == 0)
        ink().tool = 1;
    // The host hands out its state as a const reference, so a change is made on a copy and given
    // back through setY, with the other fields carried along.
    MtB4 y = m_host.y();
    y.annotating = true;
    m_host.setY(y);
    TdxLog::line(QStringLiteral("view options: annotating on a remote share"));
    emit changed();
}

void MtViewerTools::closeBar(const QString &note)
{
    // Both run before the annotate mode check, so an open text or a half-drawn mark is dropped
    // even when the mode is already off. Nothing typed is kept here.
    ink().commitText(false);
    ink().cancelDraft();
    if (!m_host.y().annotating)
        return;
    MtB4 y = m_host.y();
    y.annotating = false;
    m_host.setY(y);
    if (!note.isEmpty())
        m_host.toolsNotice(note);
    emit changed();
    redraw();
}

void MtViewerTools::applyAllowed()
{
    if (annotating() && !m_host.isHost() && !m_host.y().annoAllowed)
        closeBar(kWithdrawn);
    // Needed even when nothing was closed, because the permission itself changed, and with it the
    // allowed property and the annotate row of the menu.
    emit changed();
}

void MtViewerTools::remoteControlChanged(int state)
{
    const bool busy = state != 0;
    // Only the step between idle and busy counts: going from state 1 to 2 does nothing more, and
    // returning to 0 does not reopen the bar.
    if (busy == std::exchange(m_remoteBusy, busy))
        return;
    if (busy)
        closeBar();
}

void MtViewerTools::press(qreal x, qreal y, qreal cw, qreal ch)
{
    if (!annotating())
        return;
    // The size goes in first because the ink turns canvas points into fractions of the picture
    // with it. Drags have no size of their own and rely on the one from the press.
    ink().setCanvas(cw, ch);
    ink().down({x, y});
    redraw();
}

void MtViewerTools::drag(qreal x, qreal y)
{
    if (!annotating())
        return;
    ink().move({x, y});
    redraw();
}

void MtViewerTools::release()
{
    // Unlike press and drag, this does not ask for annotate mode, so the ink still learns of the
    // release when the bar closed in the middle of a drag.
    ink().up();
    redraw();
}

void MtViewerTools::undo()
{
    ink().undo();
    redraw();
}

void MtViewerTools::redo()
{
    ink().redo();
    redraw();
}

void MtViewerTools::clearMine()
{
    ink().clearMine();
    redraw();
}

void MtViewerTools::commitText(bool keep)
{
    ink().commitText(keep);
    redraw();
}

bool MtViewerTools::textOpen() const
{
    return ink().textAt().has_value();
}

QPointF MtViewerTools::textAt() const
{
    return ink().textAt().value_or(QPointF());
}

QString MtViewerTools::textDraft() const
{
    return ink().textDraft;
}

void MtViewerTools::setTextDraft(const QString &text)
{
    // Writing the same text again emits nothing, which keeps a two-way bound text field from
    // answering its own change. Text arriving after the box closed is ignored.
    if (!textOpen() || ink().textDraft == text)
        return;
    ink().textDraft = text;
    emit inkChanged();
}

QColor MtViewerTools::inkColor() const
{
    return QColor::fromRgb(ink().color & 0xFFFFFF);
}

int MtViewerTools::weight() const
{
    return ink().weight;
}

double MtViewerTools::viewZoom() const
{
    return m_host.y().viewZoom;
}

QAbstractItemModel *MtViewerTools::menuRows() const
{
    // The flag is set before filling, and from then on each changed signal rebuilds the rows. The
    // members are mutable or reached by pointer, so this works in a const getter.
    if (!m_menuAsked) {
        m_menuAsked = true;
        refreshMenu();
    }
    return m_menuRows;
}

void MtViewerTools::refreshMenu() const
{
    auto row = [](const QString &title, bool checked, const QString &action, bool separator = false) {
        return MenuRow{title, checked, action, separator};
    };
    const MenuRow separator = row({}, false, {}, true);
    const double z = viewZoom();
    QList<MenuRow> rows;
    // The value travels as text in the action and is parsed back by menuAction: "zoom:1.5" becomes
    // 1.5 again. These values are exact in binary, so comparing with == finds the checked row. A
    // zoom set to another value checks none.
    for (const auto &[title, value] : {std::pair{"Fit to window", 0.0},
                                       {"50%", 0.5},
                                       {"100% (Original size)", 1.0},
                                       {"150%", 1.5},
                                       {"200%", 2.0},
                                       {"300%", 3.0}})
        rows << row(QString::fromLatin1(title), z == value, QStringLiteral("zoom:") + QString::number(value));
    // The info row explains why annotating is missing; menuAction has no branch for it, so
    // choosing it does nothing. A sharer that honours ink but a viewer without permission gets
    // neither row nor separator.
    if (!sharerHonours()) {
        rows << separator << row(kBrowserSharer, false, QStringLiteral("info:browser"));
    } else if (allowed()) {
        rows << separator;
        rows << (annotating() ? row(QStringLiteral("Close annotation"), false, QStringLiteral("close"))
                              : row(QStringLiteral("Annotate"), false, QStringLiteral("annotate")));
    }
    rows << separator << row(QStringLiteral("Pop out shared content"), false, QStringLiteral("popOut"));
    m_menuRows->setRows(std::move(rows));
}

void MtViewerTools::menuAction(const QString &action)
{
    if (action.startsWith(QLatin1String("zoom:"))) {
        setZoom(action.mid(5).toDouble());
    } else if (action == QLatin1String("annotate")) {
        openBar();
    } else if (action == QLatin1String("close")) {
        closeBar();
    } else if (action == QLatin1String("popOut")) {
        // Closing first drops an open text and a draft before the share moves to its own window.
        closeBar();
        emit popOutRequested();
    }
}

void MtViewerTools::setZoom(double zoom)
{
    MtB4 y = m_host.y();
    y.viewZoom = zoom;
    // The old pan was measured at the old magnification, so it is cleared together with the zoom
    // change in a single setY.
    y.viewPanX = y.viewPanY = 0;
    m_host.setY(y);
    emit changed();
}

qreal MtViewerTools::magnify(QSizeF tile, qreal aspect, qreal scale, qreal zoom)
{
    const MtViewGeom g = MtViewGeom::make(tile, MtViewGeom::pictureSize({}, aspect), zoom, 0, 0, scale);
    // Without a usable geometry the answer is 1, which pansAt rejects, so such a tile cannot be
    // panned.
    return g.ready ? g.z : 1;
}

QPointF MtViewerTools::heldPan(QSizeF tile, qreal aspect, qreal magnify, QPointF pan)
{
    return MtViewGeom::holdPan(tile, MtViewGeom::pictureSize({}, aspect), magnify, pan);
}

QPointF MtViewerTools::pan() const
{
    return {m_host.y().viewPanX, m_host.y().viewPanY};
}

bool MtViewerTools::drawsOnDrag() const
{
    return annotating() && tool() != 0;
}

bool MtViewerTools::panStart(qreal magnify)
{
    // Clearing first means a refused drag leaves no start point behind, and the panMove calls that
    // follow do nothing.
    m_panFrom.reset();
    if (drawsOnDrag() || !pansAt(magnify))
        return false;
    m_panFrom = pan();
    return true;
}

void MtViewerTools::panMove(QPointF travel)
{
    if (!m_panFrom)
        return;
    // Kept as dragged: past an edge the picture waits until the pointer comes back.
    MtB4 y = m_host.y();
    // The travel is counted from the press, so it is added to the starting pan and not to the
    // current one: from 10, travels of 5 and then 8 give 15 and then 18, not 23.
    y.viewPanX = m_panFrom->x() + travel.x();
    y.viewPanY = m_panFrom->y() + travel.y();
    m_host.setY(y);
    emit changed();
}

void MtViewerTools::panEnd()
{
    m_panFrom.reset();
}

int MtViewerTools::cellHeight(qreal tileHeight)
{
    if (tileHeight <= 0)
        return 40;
    // A tile 400 high gives 34.9, floored to 34. Heights up to 331 stay at 28 and those from 451
    // at 40.
    return std::clamp(int(std::floor((tileHeight - 51) / 10)), 28, 40);
}

int MtViewerTools::iconSide(int cell, bool close)
{
    // A cell of 40 gives 32, or 24 for the close icon. In a cell of 28 both are 20, as the cap of
    // 24 no longer matters.
    const int side = std::min(cell - 8, 32);
    return close ? std::min(side, 24) : side;
}

int MtViewerTools::selectionKey(int tool)
{
    return (tool == 0 || tool == 3 || tool == 4 || tool == 12) ? tool : 1;
}

QString MtViewerTools::stamp() const
{
    return QString::fromStdString(ink().stamp);
}

bool MtViewerTools::canUndo() const
{
    // Asks all own marks and not just the shown ones, so a mark can still be undone after its echo
    // has faded from the canvas.
    return !ink().marks().empty();
}

bool MtViewerTools::canRedo() const
{
    return !ink().redoList().empty();
}

QAbstractItemModel *MtViewerTools::palette() const
{
    return m_palette;
}

QAbstractItemModel *MtViewerTools::stamps() const
{
    return m_stamps;
}

void MtViewerTools::barCell(const QString &cell)
{
    // Asking for the open panel closes it; asking for another replaces it, so at most one is open.
    auto toggle = [this](int n) {
        m_flyout = m_flyout == n ? 0 : n;
    };
    if (cell == QLatin1String("mouse")) {
        ink().commitText(true);
        ink().tool = 0;
    } else if (cell == QLatin1String("draw")) {
        // A drawing tool picked earlier survives a press on Draw; only mouse, text, eraser and
        // stamp are replaced by tool 1.
        if (selectionKey() != 1)
            ink().tool = 1;
        toggle(1);
    } else if (cell == QLatin1String("text")) {
        ink().tool = 3;
    } else if (cell == QLatin1String("stamp")) {
        ink().commitText(true);
        ink().tool = 12;
        toggle(2);
    } else if (cell == QLatin1String("eraser")) {
        ink().commitText(true);
        ink().tool = 4;
    } else if (cell == QLatin1String("format")) {
        toggle(3);
    } else if (cell == QLatin1String("undo")) {
        ink().undo();
    } else if (cell == QLatin1String("redo")) {
        ink().redo();
    } else if (cell == QLatin1String("clear")) {
        // Only opens the clear menu; the marks go when clearFromMenu is called.
        toggle(4);
    } else if (cell == QLatin1String("close")) {
        closeBar();
        return;
    }
    emit changed();
    redraw();
}

void MtViewerTools::dismissFlyout(int n)
{
    // When a press on Stamp replaces panel 1 with 2, a late dismissal of 1 must not close the new
    // panel.
    if (m_flyout != n)
        return;
    m_flyout = 0;
    emit changed();
}

void MtViewerTools::pick(int tool)
{
    ink().tool = tool;
    emit changed();
}

void MtViewerTools::setWeight(int weight)
{
    // The range matches the four levels drawMark uses to index its size tables.
    ink().weight = std::clamp(weight, 0, 3);
    emit changed();
}

void MtViewerTools::chooseStamp(const QString &name)
{
    ink().stamp = name.toStdString();
    ink().tool = 12;
    m_flyout = 0;
    emit changed();
}

void MtViewerTools::chooseColor(const QColor &color)
{
    ink().color = color.rgb() & 0xFFFFFF;
    m_flyout = 0;
    emit changed();
}

void MtViewerTools::clearFromMenu()
{
    m_flyout = 0;
    // changed covers the closed panel, while clearMine ends in redraw, whose inkChanged covers
    // undo, redo and the canvas.
    emit changed();
    clearMine();
}

void MtViewerTools::redraw()
{
    // Starting a running QTimer restarts its interval, so quick drags would keep pushing the tick
    // back; hence the isActive check. The turn rises before the signal so that listeners read the
    // new value.
    if (!ink().shownMarks().empty() && !m_echo.isActive())
        m_echo.start();
    ++m_turn;
    emit inkChanged();
}

void MtViewerTools::paint(QPainter &p, qreal cw, qreal ch) const
{
    // Sizes are meant for a canvas 1536 wide: 768 gives 0.5, 400 is held at 0.35 and 3840 at 2.
    const double k = std::clamp(cw / 1536, 0.35, 2.0);
    for (const MtViewerInk::Mark &m : ink().shownMarks())
        drawMark(p, m.mark, QSizeF(cw, ch), k);
}

void MtViewerTools::drawMark(QPainter &p, const tandro::annotation::ViewerMark &m, QSizeF size, double k)
{
    if (m.pts.empty())
        return;
    const double W = size.width(), H = size.height();
    auto at = [&](const tandro::annotation::InkPoint &q) {
        return QPointF(q.x * W, q.y * H);
    };
    // The level indexes the size tables below, so a mark with a level out of range is brought to 0
    // to 3 first.
    const int l = std::clamp(m.level, 0, 3);
    const bool hl = m.tool == InkTool::Highlight;
    const QColor colour = QColor::fromRgb(m.color & 0xFFFFFF);
    QPen pen(colour, kPx[l] * k * (hl ? 2.4 : 1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF p1 = at(m.pts.front());
    // A mark with one point uses it for both ends, which keeps the two-point shapes below from
    // reading past the list.
    const QPointF p2 = m.pts.size() > 1 ? at(m.pts[1]) : p1;
    switch (m.tool) {
    case InkTool::Draw:
    case InkTool::Highlight: {
        // The break leaves only the switch, so the painter is still restored at the end.
        if (m.pts.size() < 2)
            break;
        QPainterPath path(p1);
        for (size_t i = 1; i < m.pts.size(); ++i)
            path.lineTo(at(m.pts[i]));
        QColor c = colour;
        c.setAlphaF(hl ? 0.45 : 1);
        pen.setColor(c);
        // The path is stroked in one go, so a translucent highlight does not darken where its
        // segments join.
        p.strokePath(path, pen);
        break;
    }
    case InkTool::Text:
    case InkTool::Stamp: {
        const bool text = m.tool == InkTool::Text;
        QFont font;
        // Qt accepts only pixel sizes above 0, hence the floor of 1 on a small canvas.
        font.setPixelSize(std::max(1, int(std::lround((text ? kFs[l] : kSt[l]) * k))));
        p.setFont(font);
        p.setPen(colour);
        // Text hangs from its point; a stamp sits centred on it.
        const QSizeF big(100000, 100000);
        // The box is far larger than any canvas, so alignment alone places the text: top left at
        // the point, or, shifted back by half the box, centred on it.
        const QRectF box = text ? QRectF(p1, big) : QRectF(p1 - QPointF(big.width(), big.height()) / 2, big);
        p.drawText(box, (text ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter) | Qt::TextDontClip,
                   text ? QString::fromStdString(m.text) : ScViewerAnnotate::stampGlyph(m.stamp));
        break;
    }
    case InkTool::Line:
    case InkTool::Arrow:
    case InkTool::DoubleArrow: {
        QPainterPath path(p1);
        path.lineTo(p2);
        // Open heads drawn with the shaft's own pen.
        const double h = 10 * k + 2 * pen.widthF();
        // Adds two barbs of length h, each 0.45 radians off the shaft and pointing back from the
        // tip. For a tip pointing right they end about 0.9 h behind it and 0.43 h above and below.
        auto head = [&](QPointF tip, QPointF from) {
            const double a = std::atan2(tip.y() - from.y(), tip.x() - from.x());
            path.moveTo(tip - h * QPointF(std::cos(a - 0.45), std::sin(a - 0.45)));
            path.lineTo(tip);
            path.lineTo(tip - h * QPointF(std::cos(a + 0.45), std::sin(a + 0.45)));
        };
        if (m.tool != InkTool::Line)
            head(p2, p1);
        if (m.tool == InkTool::DoubleArrow)
            head(p1, p2);
        p.strokePath(path, pen);
        break;
    }
    default: {
        // Normalizing lets the shape be dragged in any direction, as a corner left of or above the
        // first point would give a negative size.
        const QPainterPath shape = ScViewerAnnotate::shapePath(m.tool, QRectF(p1, p2).normalized());
        const bool filled =
            m.tool == InkTool::RectFill || m.tool == InkTool::EllipseFill || m.tool == InkTool::DiamondFill;
        const bool translucent =
            m.tool == InkTool::HiRect || m.tool == InkTool::HiEllipse || m.tool == InkTool::HiDiamond;
        if (filled || translucent) {
            QColor c = colour;
            c.setAlphaF(filled ? 1 : 0.35);
            p.fillPath(shape, c);
        }
        // Filled shapes get no outline, translucent ones get a 0.35 fill under a solid outline,
        // and the rest only the outline.
        if (!filled)
            p.strokePath(shape, pen);
        break;
    }
    }
    p.restore();
}
