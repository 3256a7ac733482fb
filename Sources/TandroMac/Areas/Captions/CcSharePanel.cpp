/*
 * Drives the captions window through three states: Out is hidden, Clear is on screen but invisible
 * and click-through, Shown is visible. The public calls choose a state, place() sets the geometry
 * and apply() brings the window into line with m_state. build() creates the native window and
 * announces it once, until attach() or close() resets that, and has to succeed before the panel is
 * placed. The position is remembered as left and bottom edge, so a new height moves the top unless
 * a screen edge interferes; a drag updates it through moved().
 */
#include "CcSharePanel.h"

#include "TdxLog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

QList<CcScreen> machineScreens()
{
    QList<CcScreen> out;
    for (QScreen *s : QGuiApplication::screens())
        out.append({s->geometry(), s->availableGeometry()});
    return out;
}

int machinePrimary()
{
    // -1 when there is no primary screen; the functions that take the index check its range.
    return int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
}

int indexContaining(const QList<CcScreen> &screens, QPoint p)
{
    for (qsizetype i = 0; i < screens.size(); ++i)
        if (screens.at(i).frame.contains(p))
            return int(i);
    return -1;
}

} // namespace

namespace {
class MachineScreens final : public CcSharePanel::Screens
{
public:
    QList<CcScreen> screens() const override { return machineScreens(); }
    int primaryScreen() const override { return machinePrimary(); }
    QPoint pointer() const override { return QCursor::pos(); }
};
} // namespace

CcSharePanel::CcSharePanel(QObject *parent)
    : QObject(parent)
{
}

CcSharePanel::~CcSharePanel()
{
    close();
}

QPoint CcSharePanel::firstSpot(const QList<CcScreen> &screens, int primary, QPoint pointer)
{
    int i = indexContaining(screens, pointer);
    if (i < 0)
        i = primary >= 0 && primary < screens.size() ? primary : (screens.isEmpty() ? -1 : 0);
    // With no screen at all, an area of 1280 by 800 is assumed, which gives left 330 and bottom
    // 704.
    const QRect vis = i >= 0 ? screens.at(i).visible : QRect(0, 0, 1280, 800);
    return {vis.x() + (vis.width() - kWidth) / 2, vis.y() + vis.height() - 96};
}

QRect CcSharePanel::keptOnScreen(const QList<CcScreen> &screens, int primary, int current, QPoint spot, int h)
{
    const QRect target(spot.x(), spot.y() - h, kWidth, h);
    // The centre decides, so a panel lying across two screens goes wholly to the one holding its
    // middle.
    int i = indexContaining(screens, target.center());
    if (i < 0 && current >= 0 && current < screens.size())
        i = current;
    if (i < 0 && primary >= 0 && primary < screens.size())
        i = primary;
    if (i < 0)
        return target;
    const QRect vis = screens.at(i).visible;
    const int right = vis.x() + vis.width(), bottom = vis.y() + vis.height();
    // std::clamp needs a low bound that is not above the high one, so a panel wider or taller than
    // the visible part skips it and is aligned to the left or bottom edge.
    const int left = kWidth > vis.width() ? vis.x() : std::clamp(spot.x(), vis.x(), right - kWidth);
    const int edge = h > vis.height() ? bottom : std::clamp(spot.y(), vis.y() + h, bottom);
    return {left, edge - h, kWidth, h};
}

int CcSharePanel::estimatedHeight(int lines, int textPx)
{
    const int r = int(std::lround(textPx * 1.42));
    // At textPx 19 a row is 27, giving 102 for one line and 147 for more.
    return lines <= 1 ? 18 + 2 * r + 30 : 36 + 3 * r + 30;
}

void CcSharePanel::attach(QWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    m_built = false;
    if (!window)
        return;
    connect(window, &QWindow::xChanged, this, &CcSharePanel::moved);
    connect(window, &QWindow::yChanged, this, &CcSharePanel::moved);
    // A window attached while the panel is in use takes over the present state at once.
    if (m_state != State::Out && build()) {
        place(m_state == State::Shown ? height() : kPrepareHeight);
        apply();
    }
}

bool CcSharePanel::build()
{
    if (!m_window)
        return false;
    if (!m_built) {
        // The native window must exist before the capture plan leaves it out.
        m_window->create();
        m_built = true;
        emit windowBuilt(m_window);
    }
    return true;
}

int CcSharePanel::height() const
{
    // A measured height of 30 or less counts as not measured, as does the initial 0.
    const int h = m_fitted > 30 ? int(std::ceil(m_fitted)) : estimatedHeight(m_lines, m_textPx);
    return std::min(h, kMaxHeight);
}

void CcSharePanel::place(int h)
{
    if (!m_window)
        return;
    static const MachineScreens machine;
    const Screens &desk = m_screens ? *m_screens : machine;
    const QList<CcScreen> all = desk.screens();
    const int primary = desk.primaryScreen();
    // The pointer matters for the first placement only; after that the spot is kept, even across
    // close().
    if (!m_placed) {
        m_spot = firstSpot(all, primary, desk.pointer());
        m_placed = true;
    }
    const int current = m_window->screen() ? int(QGuiApplication::screens().indexOf(m_window->screen())) : -1;
    m_frame = keptOnScreen(all, primary, current, m_spot, h);
    // setGeometry may emit xChanged or yChanged before it returns; the flag stops moved() from
    // taking that for a drag.
    m_settingFrame = true;
    m_window->setGeometry(m_frame);
    m_settingFrame = false;
}

void CcSharePanel::moved()
{
    // Only the user's drags move the remembered spot; the panel's own placing and its
    // clamping, reported back later by the window system, do not.
    if (m_settingFrame || !m_window || !m_window->isVisible())
        return;
    const QRect now = m_window->geometry();
    if (now.topLeft() == m_frame.topLeft())
        return;
    m_frame = now;
    m_spot = {now.x(), now.y() + now.height()};
}

void CcSharePanel::apply()
{
    // Emitted even without a window, so that bindings on opaque follow m_state.
    emit stateChanged();
    if (!m_window)
        return;
    if (m_state == State::Out) {
        m_window->hide();
        return;
    }
    const bool shown = m_state == State::Shown;
    // Clear between lines: no picture and no input, so clicks reach what lies below. On X11 the
    // flag is an empty input shape; the one-pixel mask keeps an uncomposited screen clean.
    if (m_window->flags().testFlag(Qt::WindowTransparentForInput) == shown)
        m_window->setFlag(Qt::WindowTransparentForInput, !shown);
    const qreal opacity = shown ? 1.0 : 0.0;
    if (m_window->opacity() != opacity)
        m_window->setOpacity(opacity);
    const QRegion mask = shown ? QRegion() : QRegion(0, 0, 1, 1);
    if (m_window->mask() != mask)
        m_window->setMask(mask);
    if (!m_window->isVisible())
        m_window->show();
}

void CcSharePanel::fit(double height)
{
    if (height == m_fitted)
        return;
    m_fitted = height;
    if (m_state == State::Shown)
        place(this->height());
}

void CcSharePanel::show(int lines, int textPx)
{
    if (lines <= 0) {
        hide(true);
        return;
    }
    const bool sizeChanged = textPx != m_textPx;
    m_lines = lines;
    m_textPx = textPx;
    if (sizeChanged)
        emit stateChanged();
    if (!build())
        return;
    // Placed before apply() makes it visible, so the panel does not appear with an old frame. When
    // it is already shown, only the geometry is updated.
    place(height());
    if (m_state != State::Shown) {
        m_state = State::Shown;
        apply();
    }
    if (!m_loggedShown) {
        m_loggedShown = true;
        TdxLog::line(QStringLiteral(
            "captions: shown in their own window while this computer shares (kept out of the shared picture)"));
    }
}

void CcSharePanel::hide(bool sharing)
{
    // A panel that is Out stays Out here even while sharing; prepareForShare() or show() brings it
    // in.
    const State next = sharing && m_state != State::Out ? State::Clear : State::Out;
    if (next == m_state)
        return;
    m_state = next;
    apply();
}

void CcSharePanel::prepareForShare()
{
    if (!build() || m_state != State::Out)
        return;
    place(kPrepareHeight);
    m_state = State::Clear;
    apply();
}

void CcSharePanel::close()
{
    // Announced before the window is hidden, while it still exists; clearing m_built makes a later
    // build() announce it again.
    if (m_built && m_window)
        emit windowClosing(m_window);
    m_built = false;
    if (m_state != State::Out) {
        m_state = State::Out;
        apply();
    }
}
