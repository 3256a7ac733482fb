/*
 * Turns pointer and toolbar calls into changes of the session's ink, then asks the view to paint
 * again. The ink and the annotating flag belong to the session, so this object must not outlive
 * it; only the repaint counter and the echo timer are kept here. Changes to the marks end in
 * redraw(), which keeps the timer running while marks are shown.
 */
#include "MtViewerTools.h"

#include "MeetingSession.h"
#include "MeetingTiles.h"
#include "MtViewerInk.h"
#include "ScInkPainter.h"

#include "TdxLog.h"

#include <QPainter>

#include <algorithm>

using tandro::annotation::InkTool;

namespace {

constexpr double kPx[4] = {2, 3, 5, 9};
constexpr double kFs[4] = {13, 16, 22, 32};
constexpr double kSt[4] = {22, 26, 34, 44};

} // namespace

MtViewerTools::MtViewerTools(MeetingSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    // The echo: own marks fade out of the canvas once the video shows them.
    m_echo.setInterval(250);
    // The redraw after stopping is still needed: it takes the last mark off the canvas, and with
    // no marks left it does not restart the timer.
    connect(&m_echo, &QTimer::timeout, this, [this] {
        if (ink().shownMarks().empty())
            m_echo.stop();
        redraw();
    });
}

MtViewerInk &MtViewerTools::ink() const
{
    return m_session.ye().viewer;
}

bool MtViewerTools::annotating() const
{
    return m_session.y().annotating;
}

bool MtViewerTools::allowed() const
{
    return m_session.isHost() || m_session.y().annoAllowed;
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
    if (!allowed())
        return;
    if (ink().tool == 0)
        ink().tool = 1;
    MtB4 y = m_session.y();
    y.annotating = true;
    m_session.setY(y);
    TdxLog::line(QStringLiteral("view options: annotating on a remote share"));
    emit changed();
}

// The draft is dropped even when the bar is already closed, but the notice and signals follow only
// a real close, so repeated calls are harmless.
void MtViewerTools::closeBar(const QString &note)
{
    ink().cancelDraft();
    if (!m_session.y().annotating)
        return;
    MtB4 y = m_session.y();
    y.annotating = false;
    m_session.setY(y);
    if (!note.isEmpty())
        m_session.showNotice(note, 2500, MeetingSession::noticeKind(note));
    emit changed();
    redraw();
}

void MtViewerTools::applyAllowed()
{
    if (annotating() && !m_session.isHost() && !m_session.y().annoAllowed)
        closeBar(kWithdrawn);
    // Emitted even when the bar stays as it is, because the answer of allowed() may have changed.
    emit changed();
}

void MtViewerTools::press(qreal x, qreal y, qreal cw, qreal ch)
{
    if (!annotating())
        return;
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

void MtViewerTools::redraw()
{
    // Starting a running QTimer resets its interval, so without the check a steady drag would keep
    // putting off the echo.
    if (!ink().shownMarks().empty() && !m_echo.isActive())
        m_echo.start();
    ++m_turn;
    emit inkChanged();
}

void MtViewerTools::paint(QPainter &p, qreal cw, qreal ch) const
{
    // Sizes are meant for a canvas 1536 wide: 768 halves them, and the limits hold them at 0.35
    // and 2 times.
    const double k = std::clamp(cw / 1536, 0.35, 2.0);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const MtViewerInk::Mark &m : ink().shownMarks()) {
        const int l = std::clamp(m.mark.level, 0, 3);
        tandro::annotation::InkObject o;
        o.type = m.mark.tool;
        o.style.stroke = o.style.fill = m.mark.color;
        // A highlighter gets 0.6 of the pen's width: level 1 at scale 1 gives 1.8 instead of 3.
        o.style.width = kPx[l] * k * (m.mark.tool == InkTool::Highlight ? 2.4 / 4 : 1);
        o.style.fontSize = (m.mark.tool == InkTool::Stamp ? kSt[l] : kFs[l]) * k;
        o.pts = m.mark.pts;
        o.text = m.mark.tool == InkTool::Text ? m.mark.text : std::string();
        if (m.mark.tool == InkTool::Stamp) {
            // Viewers place their own stamps by the centre.
            const auto [w, h] = ScInkPainter::measure(o);
            o.text = "\u2714";
            // Points are fractions of the canvas, so half the measured size is converted first: a
            // stamp 30 wide centred at 0.5 on a canvas of 1000 starts at 0.485. The lower limit of
            // 1 avoids dividing by zero.
            o.pts = {
                {m.mark.pts.front().x - w / 2 / std::max(cw, 1.0), m.mark.pts.front().y - h / 2 / std::max(ch, 1.0)}};
        }
        ScInkPainter::paintObject(p, o, QSizeF(cw, ch), 0);
    }
}
