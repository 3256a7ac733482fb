/*
 * Lets a viewer annotate somebody else's shared screen, one share at a time, named by the key of
 * its tile. Opening and closing the bar set and empty that key; permission, connection and remote
 * control decide whether it may be open. Meeting packets are queued to this object, where they
 * change the permission or take marks off the local list. That list holds the viewer's own marks,
 * shown as an echo for a limited time after they are done. Drawing is separate from this state: it
 * takes one mark with fractional points and a target size.
 */
#include "ScViewerAnnotate.h"
#include "MtShared.h"

#include "MeetingSession.h"
#include "MtPerMeeting.h"
#include "RmViewer.h"
#include "RmWire.h"
#include "ScAnnotator.h"
#include "ScFlyout.h"

#include "TdxArt.h"
#include "TdxClock.h"
#include "TdxLog.h"
#include "tdx_rm_core.h"

#include <QHash>
#include <QPointer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <set>

using tandro::annotation::InkPoint;
using tandro::annotation::InkTool;
using tandro::annotation::ViewerMark;

namespace {

using MtShared::kFs;
using MtShared::kPx;
using MtShared::kSt;

using MtShared::hostType;

ViewerMark mark(const char *id, InkTool tool, uint32_t color, int level, std::vector<InkPoint> pts)
{
    ViewerMark m;
    m.id = id;
    m.tool = tool;
    m.color = color;
    m.level = level;
    m.pts = std::move(pts);
    return m;
}

// The sides are h long and open 0.45 radians, about 26 degrees, either way from the shaft. With
// the tip at (100, 0), the tail at (0, 0) and h = 20, the corners are near (82, 8.7) and (82,
// -8.7).
QPainterPath head(QPointF tip, QPointF from, double h)
{
    const double a = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip - h * QPointF(std::cos(a - 0.45), std::sin(a - 0.45)));
    path.lineTo(tip - h * QPointF(std::cos(a + 0.45), std::sin(a + 0.45)));
    path.closeSubpath();
    return path;
}

// Created on first use and shared by all callers, so each meeting's lookup goes through the same
// table.
MtPerMeeting<ScViewerAnnotate> &annotators()
{
    static MtPerMeeting<ScViewerAnnotate> all;
    return all;
}

} // namespace

ScViewerAnnotate::ScViewerAnnotate(QObject *parent)
    : QObject(parent)
{
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(4000);
    connect(&m_noteTimer, &QTimer::timeout, this, [this] {
        m_note.clear();
        emit changed();
    });
}

ScViewerAnnotate::ScViewerAnnotate(MeetingBridge *bridge, ScFlyout &flyout, Pasteboard &pasteboard)
    : ScViewerAnnotate(bridge->bridgeObject())
{
    m_bridge = MeetingBridgeRef(bridge);
    m_flyout = &flyout;
    m_pasteboard = &pasteboard;
    // Packets reach the handlers only after the meeting's sender and size checks.
    QPointer<ScViewerAnnotate> self(this);
    // The handler is given a guarded pointer, since the bridge may still call it after this object
    // is gone. The work is queued with copies of its arguments, and the pointer is tested again
    // when the queued call runs.
    bridge->onData([self](const QString &topic, const QByteArray &payload, const std::optional<QString> &sender) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, topic, payload, sender] {
                if (self)
                    self->onData(payload, sender, topic);
            },
            Qt::QueuedConnection);
    });
}

ScViewerAnnotate *ScViewerAnnotate::shared(MeetingBridge *bridge, ScFlyout &flyout, Pasteboard &pasteboard)
{
    // Owned by the meeting object: it goes with the meeting.
    return annotators().get(bridge, [&](MeetingBridge *b) { return new ScViewerAnnotate(b, flyout, pasteboard); });
}

bool ScViewerAnnotate::localIsHost() const
{
    return ScAnnotator::hosts(m_bridge.get());
}

// Without a pasteboard there is no remote-control viewer to ask, and the answer is no.
bool ScViewerAnnotate::controlling() const
{
    const RmViewer *rc = m_pasteboard ? RmViewer::shared(m_bridge.get(), *m_pasteboard) : nullptr;
    return rc && rc->state() == TDX_RM_CONTROLLING;
}

// A share's tile id is the sharer's identity followed by the suffix: "u7|screen" belongs to "u7".
// A bare suffix names nobody and is refused, as is the viewer's own share.
bool ScViewerAnnotate::isRemoteShare(const QString &tileId) const
{
    static const QString suffix = QStringLiteral("|screen");
    if (!tileId.endsWith(suffix))
        return false;
    const QString identity = tileId.chopped(suffix.size());
    if (identity.isEmpty())
        return false;
    return identity != RmWire(m_bridge.get()).localIdentity();
}

bool ScViewerAnnotate::canOffer(const QString &tileId) const
{
    // The bridge is tested first because the checks after it build a wire from it.
    if (!m_bridge || !isRemoteShare(tileId) || !RmWire(m_bridge.get()).connected())
        return false;
    // The participants' permission does not bind a host.
    if (!localIsHost() && !m_allowed)
        return false;
    return !controlling();
}

// The open share is tested first, because it may still qualify for a new offer and would then show
// the wrong row. The actions hold a guarded pointer, as a menu can outlive this object.
std::vector<ScViewerAnnotate::MenuRow> ScViewerAnnotate::menuRows(const QString &tileId)
{
    QPointer<ScViewerAnnotate> self(this);
    if (isAnnotating(tileId))
        return {{QStringLiteral("Close annotation"), [self] {
                     if (self)
                         self->closeBar();
                 }}};
    if (canOffer(tileId))
        return {{QStringLiteral("Annotate"), [self, tileId] {
                     if (self)
                         self->openBar(tileId);
                 }}};
    return {};
}

// Counts the pills now showing for a tile, so calls with true and false must come in pairs. A
// surplus false stops at 0; going to -1 would swallow the next show.
void ScViewerAnnotate::pillShown(const QString &tileId, bool shown)
{
    int &n = m_pills[tileId];
    n = std::max(0, n + (shown ? 1 : -1));
}

int ScViewerAnnotate::pillCount(const QString &tileId) const
{
    return m_pills.value(tileId);
}

void ScViewerAnnotate::openBar(const QString &tileId)
{
    // Checked again here because permission or connection may have changed since the menu was
    // built.
    if (!canOffer(tileId))
        return;
    // Marks belong to one share. closeBar empties the key, so opening after a close starts with no
    // marks too; opening the share already being annotated keeps them.
    if (m_key != tileId)
        m_marks.clear();
    m_key = tileId;
    TdxLog::line(QStringLiteral("view options: annotating on a remote share"));
    emit changed();
}

void ScViewerAnnotate::closeBar(const QString &note)
{
    // The key is emptied before the flyout closes and changed is emitted, so listeners already see
    // the bar as closed. The old key tells whether anything was open, and a note appears only
    // then.
    const QString was = std::exchange(m_key, QString());
    if (m_flyout)
        m_flyout->close();
    emit changed();
    if (!was.isEmpty() && !note.isEmpty())
        showNote(note);
}

void ScViewerAnnotate::showNote(const QString &text)
{
    // With a session the notice goes to its cards. Otherwise the text is kept here until the timer
    // clears it, and a second note restarts the full wait.
    if (auto *session = MtShared::sessionOf(m_bridge.get())) {
        session->cards()->showNotice(text, 2500, 0);
        return;
    }
    m_note = text;
    m_noteTimer.start();
    emit changed();
}

// Closes the bar without a note once the connection drops, remote control begins or the sharer is
// no longer present. With no share open or no bridge there is nothing to check.
void ScViewerAnnotate::endIfGone()
{
    if (m_key.isEmpty() || !m_bridge)
        return;
    static const QString suffix = QStringLiteral("|screen");
    const RmWire wire(m_bridge.get());
    const bool sharerHere = m_key.endsWith(suffix) && wire.isPresent(m_key.chopped(suffix.size()));
    if (wire.connected() && !controlling() && sharerHere)
        return;
    closeBar();
}

// Fills the list with fixed marks under a made-up tile key, without asking canOffer. The wave has
// 41 points, running from x = 0.16 to x = 0.42.
void ScViewerAnnotate::loadSample()
{
    std::vector<InkPoint> wave;
    for (int i = 0; i <= 40; ++i)
        wave.push_back({0.16 + 0.26 * i / 40.0, 0.30 + 0.05 * std::sin(9.0 * i / 40.0)});
    ViewerMark text = mark("s5", InkTool::Text, TdxArt::Pen::white, 2, {{0.20, 0.57}});
    text.text = "3/4 + 1/8 = 7/8";
    ViewerMark star = mark("s6", InkTool::Stamp, TdxArt::Pen::orange, 2, {{0.74, 0.60}});
    star.stamp = "star";
    const std::vector<ViewerMark> sample = {
        mark("s1", InkTool::Draw, TdxArt::Pen::red, 2, wave),
        mark("s2", InkTool::Arrow, TdxArt::Pen::blue, 2, {{0.52, 0.62}, {0.70, 0.44}}),
        mark("s3", InkTool::Ellipse, TdxArt::Pen::yellow, 1, {{0.60, 0.20}, {0.82, 0.40}}),
        mark("s4", InkTool::HiRect, TdxArt::Pen::green, 1, {{0.18, 0.52}, {0.40, 0.72}}),
        text,
        star,
    };
    m_key = QStringLiteral("sample|screen");
    m_marks.clear();
    // Far in the future, so the sample is always recent.
    for (const ViewerMark &m : sample)
        m_marks.push_back({m, nowMs() + 1e12});
    emit changed();
}

std::vector<ScViewerAnnotate::Mark> ScViewerAnnotate::echoMarks(double nowMs) const
{
    std::vector<Mark> out;
    // A mark with doneMs 0 is left out. A time in the future gives a negative age, which passes
    // the limit; that is how the sample marks stay. Expired marks are skipped here, not removed.
    for (const Mark &m : m_marks)
        if (m.doneMs != 0 && nowMs - m.doneMs < kEchoMs)
            out.push_back(m);
    return out;
}

void ScViewerAnnotate::onData(const QByteArray &payload, const std::optional<QString> &sender, const QString &topic)
{
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QJsonValue typed = o.value(QStringLiteral("type"));
    // The topic stands in when the packet has no type or one that is not a string.
    const QString type = typed.isString() ? typed.toString() : topic;
    if (type == QLatin1String("anno_allow")) {
        // Only a host may change the permission; the same packet from anybody else is dropped.
        if (!hostType(sender))
            return;
        const QJsonValue allowed = o.value(QStringLiteral("allowed"));
        // A missing or non-boolean value counts as allowed.
        m_allowed = allowed.isBool() ? allowed.toBool() : true;
        emit changed();
        // Hosts keep annotating whatever participants may do.
        if (!m_key.isEmpty() && !(m_bridge && localIsHost()) && !m_allowed)
            closeBar(kWithdrawn);
        return;
    }
    // Only removals follow, so an empty list leaves nothing to do.
    if (type != QLatin1String("anno") || m_marks.empty())
        return;
    const QString op = o.value(QStringLiteral("op")).toString();
    // The sender is the sharer when its identity plus the suffix equals the open key; "u7" matches
    // "u7|screen".
    const bool sharer = sender && !sender->isEmpty() && *sender + QStringLiteral("|screen") == m_key;
    // Only the host and the sharer manage this viewer's marks; another viewer naming their ids
    // must not erase them.
    if (!hostType(sender) && !sharer)
        return;
    if (op == QLatin1String("clear")) {
        m_marks.clear();
        emit changed();
    } else if (op == QLatin1String("remove")) {
        std::set<std::string> ids;
        for (const QJsonValue &v : o.value(QStringLiteral("ids")).toArray())
            if (v.isString())
                ids.insert(v.toString().toStdString());
        // erase_if returns how many marks went, so ids that match nothing cause no repaint.
        // Entries that are not strings were left out above.
        if (std::erase_if(m_marks, [&](const Mark &m) { return ids.contains(m.mark.id); }) > 0)
            emit changed();
    }
}

// Elapsed time from a monotonic timer, not the time of day: a clock change cannot shorten or
// extend an echo, and values compare only with others from here.
double ScViewerAnnotate::nowMs()
{
    static const QElapsedTimer started = TdxClock::started();
    return double(started.elapsed());
}

// A width of 1536 is scale 1 and 768 is 0.5. A width of 300 would be about 0.2 and is held at
// 0.35; 4000 is held at 2.
double ScViewerAnnotate::scale(double width)
{
    return std::clamp(width / 1536, 0.35, 2.0);
}

QString ScViewerAnnotate::stampGlyph(const std::string &name)
{
    if (name == "arrowstamp")
        return QStringLiteral("\u2794");
    if (name == "cross")
        return QStringLiteral("\u2716");
    if (name == "star")
        return QStringLiteral("\u2605");
    if (name == "heart")
        return QStringLiteral("\u2665");
    if (name == "qm")
        return QStringLiteral("?");
    // Any other name, including an empty one, becomes a check mark.
    return QStringLiteral("\u2714");
}

// Tools that are not closed shapes get an empty path, which draw takes as nothing to paint.
QPainterPath ScViewerAnnotate::shapePath(InkTool tool, const QRectF &frame)
{
    QPainterPath shape;
    switch (tool) {
    case InkTool::Rect:
    case InkTool::RectFill:
    case InkTool::HiRect:
        shape.addRect(frame);
        break;
    case InkTool::Ellipse:
    case InkTool::EllipseFill:
    case InkTool::HiEllipse:
        shape.addEllipse(frame);
        break;
    case InkTool::Diamond:
    case InkTool::DiamondFill:
    case InkTool::HiDiamond:
        shape.moveTo(frame.center().x(), frame.top());
        shape.lineTo(frame.right(), frame.center().y());
        shape.lineTo(frame.center().x(), frame.bottom());
        shape.lineTo(frame.left(), frame.center().y());
        shape.closeSubpath();
        break;
    default:
        break;
    }
    return shape;
}

// Every return after save goes through restore, so the caller's pen, brush, font and hints come
// back unchanged. Keep that pairing when adding a branch.
void ScViewerAnnotate::draw(QPainter &p, const ViewerMark &m, QSizeF size)
{
    const double W = size.width(), H = size.height();
    const double s = scale(W);
    const QColor colour = QColor::fromRgb(m.color & 0xFFFFFF);
    // The level indexes the size tables, so it is held within 0 to 3 before any lookup.
    const int level = std::clamp(m.level, 0, 3);
    const bool hl = m.tool == InkTool::Highlight;
    // Line width follows the view's scale, and the highlighter is 2.4 times as wide as the pen at
    // the same level.
    const double L = s * kPx[level] * (hl ? 2.4 : 1);
    auto at = [&](const InkPoint &q) {
        return QPointF(q.x * W, q.y * H);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (m.tool == InkTool::Draw || hl) {
        if (!m.pts.empty()) {
            QPainterPath path(at(m.pts.front()));
            // A path with no segment strokes nothing; a segment of 0.01 with round caps shows a
            // single tap as a dot.
            if (m.pts.size() == 1)
                path.lineTo(at(m.pts.front()) + QPointF(0.01, 0));
            for (size_t i = 1; i < m.pts.size(); ++i)
                path.lineTo(at(m.pts[i]));
            QColor c = colour;
            c.setAlphaF(hl ? 0.45 : 1);
            // The whole path is stroked once, so a highlighter line that crosses itself does not
            // get darker there.
            p.strokePath(path, QPen(c, L, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        p.restore();
        return;
    }
    if (m.pts.empty()) {
        p.restore();
        return;
    }
    const QPointF p1 = at(m.pts.front());
    if (m.tool == InkTool::Text || m.tool == InkTool::Stamp) {
        QFont font;
        font.setBold(true);
        // Qt needs a pixel size above zero, hence the floor of 1 after rounding.
        font.setPixelSize(std::max(1, int(std::lround(s * (m.tool == InkTool::Text ? kFs[level] : kSt[level])))));
        p.setFont(font);
        p.setPen(colour);
        const QString text = m.tool == InkTool::Text ? QString::fromStdString(m.text) : stampGlyph(m.stamp);
        // The huge rectangle serves only to anchor the text's top-left corner at the point,
        // without wrapping or clipping.
        p.drawText(QRectF(p1, QSizeF(100000, 100000)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        p.restore();
        return;
    }
    // With one point both ends coincide, so a line becomes a dot.
    const QPointF p2 = m.pts.size() > 1 ? at(m.pts[1]) : p1;
    if (m.tool == InkTool::Line || m.tool == InkTool::Arrow || m.tool == InkTool::DoubleArrow) {
        QPen pen(colour, L, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.drawLine(p1, p2);
        // The head grows with the view and the line: scale 1 and width 4 give 18.
        const double h = s * 10 + 2 * L;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        if (m.tool != InkTool::Line)
            p.drawPath(head(p2, p1, h));
        if (m.tool == InkTool::DoubleArrow)
            p.drawPath(head(p1, p2, h));
        p.restore();
        return;
    }
    // Built from minimum and distance, so the corners may have been dragged in any direction.
    const QRectF frame(QPointF(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y())),
                       QSizeF(std::abs(p2.x() - p1.x()), std::abs(p2.y() - p1.y())));
    const QPainterPath shape = shapePath(m.tool, frame);
    if (shape.isEmpty()) {
        p.restore();
        return;
    }
    int fill = 0; // 0 outline, 1 filled, 2 translucent
    if (m.tool == InkTool::RectFill || m.tool == InkTool::EllipseFill || m.tool == InkTool::DiamondFill)
        fill = 1;
    else if (m.tool == InkTool::HiRect || m.tool == InkTool::HiEllipse || m.tool == InkTool::HiDiamond)
        fill = 2;
    if (fill) {
        QColor c = colour;
        // 115 of 255 is about 0.45, the same see-through strength as the highlighter stroke.
        c.setAlphaF(fill == 2 ? 115 / 255.0 : 1);
        p.fillPath(shape, c);
    } else {
        QPen pen(colour, L, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        // The stroke is centred on the shape's edge, so half its width falls outside the frame.
        p.strokePath(shape, pen);
    }
    p.restore();
}
