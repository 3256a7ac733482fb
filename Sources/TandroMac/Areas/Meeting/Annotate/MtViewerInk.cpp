/*
 * Lets a viewer draw on someone else's share and sends each mark to the room. Pointer input runs
 * through down(), move() and up(): a draft grows in m_draft, goes out live at intervals, and
 * becomes a finished mark in commit(). Points are stored as fractions of the picture, so marks do
 * not depend on the viewer's own tile size, while hit tests and distances use canvas points.
 * m_marks holds this viewer's finished marks for undo, erasing and the short local echo, and
 * m_redo holds the undone ones. Everything sent passes through transport().
 */
#include "MtViewerInk.h"
#include "MtShared.h"

#include "MeetingSession.h"
#include "MtClock.h"
#include "MtE2eeLink.h"

#include "AppState.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <set>

using tandro::annotation::InkTool;

namespace {

const QString kNotSent = QStringLiteral("Your drawing could not be sent - please try again.");
using MtShared::kPx;
using MtShared::kSt;

bool freehand(InkTool t)
{
    return t == InkTool::Draw || t == InkTool::Highlight;
}

double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    // The clamp keeps the nearest point on the segment, not on the endless line. A segment of no
    // length uses u = 0 and so measures the distance to a.
    const double u = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + u * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

} // namespace

void MtViewerInk::attach(MeetingSession *session)
{
    m_session = session;
}

qint64 MtViewerInk::now() const
{
    return m_session ? m_session->mtClock().now().toMSecsSinceEpoch() : MtClock::system().now().toMSecsSinceEpoch();
}

QPointF MtViewerInk::picture(QPointF p) const
{
    // Points outside the picture are pulled to its edge, and the minimum of 1 prevents a division
    // by zero before the size is known.
    return {std::clamp(p.x() / std::max(m_cw, 1.0), 0.0, 1.0), std::clamp(p.y() / std::max(m_ch, 1.0), 0.0, 1.0)};
}

std::string MtViewerInk::newId()
{
    // The process id and the time keep ids of different runs apart, and the counter keeps those of
    // one run apart. The seed is made once, on first use.
    if (m_seed.empty())
        m_seed = "nv" + std::to_string(QCoreApplication::applicationPid()) + "x" + std::to_string(now() % 1000000000);
    return m_seed + "-" + std::to_string(++m_seq);
}

void MtViewerInk::down(QPointF p)
{
    if (m_cw <= 0 || m_ch <= 0)
        return;
    // A press with any tool first finishes an open text, so typed words are not lost when the user
    // draws on.
    commitText(true);
    const QPointF n = picture(p);
    const auto t = tandro::annotation::toolFromRaw(tool);
    if (!t)
        return;
    // The press only fixes the place; the mark is made when commitText() runs.
    if (*t == InkTool::Text) {
        textDraft.clear();
        m_textAt = n;
        return;
    }
    if (*t == InkTool::Stamp) {
        Mark m;
        m.mark.id = newId();
        m.mark.tool = InkTool::Stamp;
        m.mark.stamp = stamp;
        m.mark.color = color;
        m.mark.level = weight;
        m.mark.pts = {{n.x(), n.y()}};
        commit(std::move(m));
        return;
    }
    if (*t == InkTool::Erase) {
        m_erasing = true;
        eraseAt(p);
        return;
    }
    if (tandro::annotation::wireKind(*t).empty() || *t == InkTool::Text || *t == InkTool::Vanish)
        return;
    cancelDraft();
    Mark m;
    m.mark.id = newId();
    m.mark.tool = *t;
    m.mark.color = color;
    m.mark.level = weight;
    // Two-point shapes begin with both ends on the same spot, so move() can simply overwrite the
    // second point.
    m.mark.pts = freehand(*t) ? std::vector<tandro::annotation::InkPoint>{{n.x(), n.y()}}
                              : std::vector<tandro::annotation::InkPoint>{{n.x(), n.y()}, {n.x(), n.y()}};
    m_draft = std::move(m);
    m_draftSent = false;
    // Zero lets the first valid move go out at once without waiting for the interval.
    m_lastSend = 0;
}

void MtViewerInk::move(QPointF p)
{
    if (m_erasing) {
        eraseAt(p);
        return;
    }
    if (!m_draft || m_cw <= 0 || m_ch <= 0)
        return;
    const QPointF n = picture(p);
    auto &pts = m_draft->mark.pts;
    if (freehand(m_draft->mark.tool)) {
        const auto last = pts.back();
        const double dx = (n.x() - last.x) * m_cw, dy = (n.y() - last.y) * m_ch;
        // Freehand points closer than 1.5 canvas points (1.5 squared is 2.25) are skipped. A step
        // of 1 by 1 gives 2 and is dropped, while 2 by 0 gives 4 and is kept.
        if (dx * dx + dy * dy < 2.25)
            return;
        pts.push_back({n.x(), n.y()});
        if (pts.size() >= kMaxPoints) {
            // A long stroke goes out as several marks, each starting where the last one ended.
            m_draftSent = false;
            // The new piece copies tool, colour and level but needs its own id, or it would
            // replace the finished one. Since that id has not been sent yet, m_draftSent is
            // already false and cancelling the new piece sends no removal. The pts reference must
            // not be used after this move.
            Mark done = std::move(*m_draft);
            Mark next;
            next.mark = done.mark;
            next.mark.id = newId();
            next.mark.pts = {{n.x(), n.y()}};
            m_draft = std::move(next);
            commit(std::move(done));
            m_lastSend = now();
            return;
        }
    } else {
        pts[1] = {n.x(), n.y()};
    }
    // Live updates repeat the whole mark under the same id, at most once per interval.
    if (now() - m_lastSend >= kLiveEveryMs && valid(*m_draft)) {
        send(*m_draft, false);
        m_draftSent = true;
        m_lastSend = now();
    }
}

void MtViewerInk::up()
{
    m_erasing = false;
    if (!m_draft)
        return;
    Mark m = std::move(*m_draft);
    m_draft.reset();
    const bool sent = std::exchange(m_draftSent, false);
    // A shape dragged out and then back to nearly nothing is not kept. If it was already shown
    // live, the others must be told to remove it.
    if (valid(m))
        commit(std::move(m));
    else if (sent)
        sendRemove({m.mark.id});
}

bool MtViewerInk::valid(const Mark &m) const
{
    const auto &pts = m.mark.pts;
    if (freehand(m.mark.tool))
        return pts.size() >= 2;
    // Three canvas points on either axis are enough: a drag of 0 by 3 counts, one of 2 by 2 does
    // not.
    if (tandro::annotation::isTwoPoint(m.mark.tool))
        return pts.size() == 2 &&
               (std::abs(pts[1].x - pts[0].x) * m_cw >= 3 || std::abs(pts[1].y - pts[0].y) * m_ch >= 3);
    return true;
}

void MtViewerInk::commit(Mark m)
{
    // The time is at least 1 because shownMarks() reads 0 as not finished.
    m.doneMs = std::max<qint64>(now(), 1);
    m_marks.push_back(m);
    m_redo.clear();
    send(m, true);
    // Marks are collected for one repeat after a pause. With three commits inside kResendMs, the
    // first two timers find an outdated generation and the third resends all three marks.
    m_resendIds.push_back(m.mark.id);
    const int generation = ++m_resendGen;
    if (!m_session)
        return;
    // The callback holds the session weakly and looks the ink up again through it, so it does
    // nothing once the session is gone.
    QPointer<MeetingSession> session = m_session;
    mtAfter(m_session->mtClock(), kResendMs, [session, generation] {
        if (session)
            session->features()->tiles->ye().viewer.resend(generation);
    });
}

void MtViewerInk::resend(int generation)
{
    if (generation != m_resendGen)
        return;
    for (const std::string &id : std::exchange(m_resendIds, {})) {
        // A mark undone or erased in the meantime is no longer found, so the repeat cannot bring
        // it back.
        const auto it = std::find_if(m_marks.begin(), m_marks.end(), [&](const Mark &m) { return m.mark.id == id; });
        if (it != m_marks.end())
            send(*it, false);
    }
}

void MtViewerInk::cancelDraft()
{
    if (!m_draft)
        return;
    const std::string id = m_draft->mark.id;
    m_draft.reset();
    if (std::exchange(m_draftSent, false))
        sendRemove({id});
}

void MtViewerInk::commitText(bool keep)
{
    if (!m_textAt)
        return;
    // The anchor and the draft are taken out before any check, so a second call finds nothing and
    // cannot commit the same text twice.
    const QPointF at = *std::exchange(m_textAt, std::nullopt);
    const QString text = std::exchange(textDraft, QString()).trimmed();
    if (!keep || text.isEmpty())
        return;
    Mark m;
    m.mark.id = newId();
    m.mark.tool = InkTool::Text;
    m.mark.text = text.toStdString();
    m.mark.color = color;
    m.mark.level = weight;
    m.mark.pts = {{at.x(), at.y()}};
    commit(std::move(m));
}

void MtViewerInk::undo()
{
    // An open text becomes a mark first, and is then the one this undo takes back.
    commitText(true);
    if (m_marks.empty())
        return;
    Mark m = std::move(m_marks.back());
    m_marks.pop_back();
    sendRemove({m.mark.id});
    m_redo.push_back(std::move(m));
}

void MtViewerInk::redo()
{
    if (m_redo.empty())
        return;
    Mark m = std::move(m_redo.back());
    m_redo.pop_back();
    // A fresh time makes the mark visible locally again. commit() is not used because it would
    // empty m_redo and so end a series of redos after one step.
    m.doneMs = std::max<qint64>(now(), 1);
    m_marks.push_back(m);
    send(m, true);
}

void MtViewerInk::clearMine()
{
    commitText(false);
    cancelDraft();
    std::vector<std::string> ids;
    for (const Mark &m : m_marks)
        ids.push_back(m.mark.id);
    m_marks.clear();
    m_redo.clear();
    // The ids go out in groups of at most kIdsPerRemove, which bounds the size of each packet.
    for (size_t i = 0; i < ids.size(); i += kIdsPerRemove)
        sendRemove({ids.begin() + long(i), ids.begin() + long(std::min(ids.size(), i + kIdsPerRemove))});
}

std::vector<MtViewerInk::Mark> MtViewerInk::shownMarks() const
{
    std::vector<Mark> out;
    const qint64 t = now();
    // Finished marks are returned only for kEchoMs after completion, though they stay in m_marks
    // for undo and erasing. The draft is added last.
    for (const Mark &m : m_marks)
        if (m.doneMs != 0 && t - m.doneMs < kEchoMs)
            out.push_back(m);
    if (m_draft)
        out.push_back(*m_draft);
    return out;
}

void MtViewerInk::reset()
{
    ++m_resets;
    // Raising the generation makes timers that are still pending do nothing. No removals are sent,
    // so this clears local state only.
    ++m_resendGen;
    m_resendIds.clear();
    m_marks.clear();
    m_redo.clear();
    m_draft.reset();
    m_textAt.reset();
    textDraft.clear();
    m_erasing = false;
    m_draftSent = false;
}

void MtViewerInk::eraseAt(QPointF p)
{
    const int i = hitMine(p);
    // One call erases at most one mark, and an erased mark does not enter m_redo.
    if (i < 0)
        return;
    const std::string id = m_marks[size_t(i)].mark.id;
    m_marks.erase(m_marks.begin() + i);
    sendRemove({id});
}

int MtViewerInk::hitMine(QPointF p) const
{
    // Stroke sizes scale with the canvas width: 1536 gives 1 and 768 gives 0.5, within the limits
    // 0.35 and 2.
    const double k = std::clamp(m_cw / 1536, 0.35, 2.0);
    // The search runs from the newest mark back, so the one added last wins where marks overlap.
    for (int i = int(m_marks.size()) - 1; i >= 0; --i) {
        const auto &mark = m_marks[size_t(i)].mark;
        const int l = std::clamp(mark.level, 0, 3);
        // The reach is half the stroke's width plus 8 points, so thin lines can still be caught.
        const double t = k * kPx[l] * (mark.tool == InkTool::Highlight ? 2.4 : 1) * 0.5 + 8;
        std::vector<QPointF> pts;
        for (const auto &q : mark.pts)
            pts.push_back({q.x * m_cw, q.y * m_ch});
        if (pts.empty())
            continue;
        bool hit = false;
        if (freehand(mark.tool) || mark.tool == InkTool::Line || mark.tool == InkTool::Arrow ||
            mark.tool == InkTool::DoubleArrow) {
            // The last point is paired with itself, so a stroke of a single point can be hit too.
            for (size_t s = 0; s < pts.size() && !hit; ++s)
                hit = segmentDistance(p, pts[s], s + 1 < pts.size() ? pts[s + 1] : pts[s]) <= t;
        } else if (tandro::annotation::isTwoPoint(mark.tool) && pts.size() == 2) {
            // The remaining two-point shapes are hit anywhere inside their bounding box, not just
            // on the outline.
            hit = QRectF(pts[0], pts[1]).normalized().adjusted(-t, -t, t, t).contains(p);
        } else {
            // Marks with a single anchor, such as stamps and texts, are tested as a square centred
            // on that point, whatever the length of the text.
            const double s = k * kSt[l];
            hit = QRectF(pts[0] - QPointF(s / 2, s / 2), QSizeF(s, s)).adjusted(-8, -8, 8, 8).contains(p);
        }
        if (hit)
            return i;
    }
    return -1;
}

void MtViewerInk::send(const Mark &m, bool isFinal)
{
    if (!m_session || m.mark.id.empty())
        return;
    tandro::annotation::ViewerMark out = m.mark;
    // The author's name is the one used to join, else the signed-in user's, else a general word,
    // so it is not empty.
    QString by = m_session->joinName();
    if (by.isEmpty() && m_session->hubs().state.user())
        by = m_session->hubs().state.user()->name;
    if (by.isEmpty())
        by = QStringLiteral("participant");
    out.by = by.toStdString();
    transport(tandro::annotation::writeAdd(out), isFinal);
}

void MtViewerInk::sendRemove(const std::vector<std::string> &ids)
{
    if (ids.empty())
        return;
    transport(tandro::annotation::writeRemove(ids), false);
}

void MtViewerInk::transport(const std::string &text, bool isFinal)
{
    MeetingSession *session = m_session;
    // Outside a room nothing is sent and no notice appears, but the caller's change to m_marks
    // stands.
    if (!session || !session->inRoom())
        return;
    const QByteArray payload = QByteArray::fromStdString(text);
    // Through the meeting's own path: sealed where the encryption core seals packets.
    if (MtE2eeLink *link = session->features()->encryption->e2eeLink();
        link && link->hasSession() && link->sendSealed(payload))
        return;
    QPointer<MeetingSession> weak(session);
    // Only a final send carries the notice callback, so the frequent live updates and the repeats
    // cannot raise it.
    session->features()->dataChannel->publishRaw(payload, QString(), {}, true,
                                                 isFinal ? std::function<void()>([weak] {
                                                     if (weak)
                                                         weak->cards()->noticeFor(kNotSent, 2500);
                                                 })
                                                         : std::function<void()>());
}

void MtViewerInk::onAnno(const QString &fromId, const QString &shareKey, const QJsonObject &packet)
{
    if (m_marks.empty() && m_redo.empty())
        return;
    const QString op = packet.value(QStringLiteral("op")).toString();
    const bool hostType = fromId.isEmpty() || fromId.startsWith(QLatin1String("host-"));
    // A participant "p7" counts as the sharer when the share key is "p7|screen".
    const bool sharer = !fromId.isEmpty() && fromId + QStringLiteral("|screen") == shareKey;
    // Only the host and the sharer manage the marks on a shared screen; another viewer's
    // "remove" could otherwise erase this viewer's marks by their ids.
    if (!hostType && !sharer)
        return;
    if (op == QLatin1String("clear")) {
        m_marks.clear();
        m_redo.clear();
    } else if (op == QLatin1String("remove")) {
        std::set<std::string> ids;
        for (const QJsonValue &v : packet.value(QStringLiteral("ids")).toArray())
            if (v.isString())
                ids.insert(v.toString().toStdString());
        // Only finished marks are filtered; the draft and the undone marks in m_redo stay, whereas
        // "clear" empties m_redo as well.
        std::erase_if(m_marks, [&](const Mark &m) { return ids.contains(m.mark.id); });
    }
}
