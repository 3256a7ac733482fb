/*
 * Draws a popup menu in a raster window and reports the chosen entry. The constructor lays out one
 * rectangle per entry, which painting and hit testing share, so indices in m_rows and m_entries
 * match. Pointer and keys both move m_current, which decides the highlight and the explanation at
 * the foot. A choice closes the popup first and calls the handler from a later turn of the event
 * loop.
 */
#include "StatusMenuPopup.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int kFrame = 1;
constexpr int kPadX = 12;
constexpr int kPadY = 4;
constexpr int kSeparator = 9;
} // namespace

StatusMenuPopup::StatusMenuPopup(const QList<Entry> &entries, std::function<void(int entry)> chosen)
    : m_entries(entries), m_chosen(std::move(chosen))
{
    setFlags(Qt::Popup | Qt::FramelessWindowHint);
    layOut();
}

// Stacks the rows downwards and sizes the window around them. With a font height of 16 a row is 24
// high: row, separator, row start at 5, 29 and 38, end at 62, and the window is 67 high.
void StatusMenuPopup::layOut()
{
    const QFontMetrics metrics(QGuiApplication::font());
    const int rowHeight = metrics.height() + 2 * kPadY;
    int width = 0;
    bool whys = false;
    for (const Entry &entry : std::as_const(m_entries)) {
        width = std::max(width, metrics.horizontalAdvance(entry.title));
        // Explanations count towards the width, and their line is reserved up front, so the popup
        // keeps its size while the pointer moves.
        if (!entry.enabled && !entry.why.isEmpty()) {
            whys = true;
            width = std::max(width, metrics.horizontalAdvance(entry.why));
        }
    }
    width += 2 * kPadX;
    m_rows.clear();
    int y = kFrame + kPadY;
    for (const Entry &entry : std::as_const(m_entries)) {
        const int h = entry.title.isEmpty() ? kSeparator : rowHeight;
        m_rows.append(QRect(kFrame, y, width, h));
        y += h;
    }
    // A line at the foot tells why the entry under the pointer is greyed out.
    m_whyLine = whys ? QRect(kFrame, y, width, rowHeight) : QRect();
    if (whys)
        y += rowHeight;
    resize(width + 2 * kFrame, y + kPadY + kFrame);
}

void StatusMenuPopup::popUp(const QPoint &at)
{
    // A point on no screen falls back to the primary one.
    QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint place = at;
    if (screen) {
        // QRect's right() and bottom() are the last pixel inside, hence the + 1 here. On a screen
        // 1920 wide, a popup 200 wide asked for at x 1900 would end at 2100, so it moves to 1700.
        const QRect room = screen->availableGeometry();
        // Near the bottom or right edge the popup opens above or left of the pointer.
        if (place.y() + height() > room.bottom() + 1)
            place.ry() -= height();
        if (place.x() + width() > room.right() + 1)
            place.rx() -= width();
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires. A popup larger than the screen is pinned to its left or top edge.
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
        setScreen(screen);
    }
    setPosition(place);
    show();
    requestActivate();
}

QRect StatusMenuPopup::rowRect(int entry) const
{
    return entry >= 0 && entry < m_rows.size() ? m_rows[entry] : QRect();
}

// Gives -1 for separators, the frame, the padding and the explanation line, so none of them can
// become current or be chosen.
int StatusMenuPopup::entryAt(const QPoint &pos) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].contains(pos))
            return m_entries[i].title.isEmpty() ? -1 : i;
    }
    return -1;
}

bool StatusMenuPopup::choosable(int entry) const
{
    return entry >= 0 && entry < m_entries.size() && !m_entries[entry].title.isEmpty() && m_entries[entry].enabled;
}

void StatusMenuPopup::draw(QPainter &painter) const
{
    const QPalette palette = QGuiApplication::palette();
    painter.setFont(QGuiApplication::font());
    painter.fillRect(QRect(QPoint(0, 0), size()), palette.color(QPalette::Window));
    painter.setPen(palette.color(QPalette::Mid));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, so it is
    // shrunk to stay inside the window.
    painter.drawRect(QRect(QPoint(0, 0), size()).adjusted(0, 0, -1, -1));
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        const QRect row = m_rows[i];
        if (entry.title.isEmpty()) {
            painter.setPen(palette.color(QPalette::Mid));
            const int y = row.center().y();
            painter.drawLine(row.left() + kPadX / 2, y, row.right() - kPadX / 2, y);
            continue;
        }
        QColor text = palette.color(entry.enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        // A disabled row under the pointer is not highlighted: it cannot be chosen.
        if (i == m_current && entry.enabled) {
            painter.fillRect(row, palette.color(QPalette::Highlight));
            text = palette.color(QPalette::HighlightedText);
        }
        painter.setPen(text);
        painter.drawText(row.adjusted(kPadX, 0, -kPadX, 0), Qt::AlignLeft | Qt::AlignVCenter, entry.title);
    }
    // A disabled entry can be current, by pointer or by keys; that is when its explanation
    // appears.
    if (!m_whyLine.isNull() && m_current >= 0 && !m_entries[m_current].enabled) {
        painter.setPen(palette.color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(m_whyLine.adjusted(kPadX, 0, -kPadX, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         m_entries[m_current].why);
    }
}

void StatusMenuPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(painter);
}

void StatusMenuPopup::setCurrent(int entry)
{
    if (entry == m_current)
        return;
    m_current = entry;
    // Repaints only on a real change, as mouse moves inside one row come often.
    update();
}

// Moves to the next titled entry, wrapping at both ends and skipping separators. Disabled entries
// are not skipped, so the keyboard can show their explanation too.
void StatusMenuPopup::step(int by)
{
    const int count = int(m_entries.size());
    int at = m_current;
    for (int n = 0; n < count; ++n) {
        // With nothing current, down starts at the first entry and up at the last. Adding count
        // keeps the remainder from being negative: from 0 of 3 upwards, (0 - 1 + 3) % 3 = 2.
        at = at < 0 ? (by > 0 ? 0 : count - 1) : (at + by + count) % count;
        if (!m_entries[at].title.isEmpty()) {
            setCurrent(at);
            return;
        }
    }
}

// An index of -1, a separator or a disabled entry is ignored and leaves the popup open.
void StatusMenuPopup::choose(int entry)
{
    if (!choosable(entry))
        return;
    // The timer below captures copies of the handler and the index, not this, so it still works if
    // the popup is deleted meanwhile.
    close();
    // The handler may replace the menu, and with it this popup: it runs once this event is done.
    QTimer::singleShot(0, [chosen = m_chosen, entry] {
        if (chosen)
            chosen(entry);
    });
}

void StatusMenuPopup::mouseMoveEvent(QMouseEvent *event)
{
    setCurrent(entryAt(event->position().toPoint()));
}

void StatusMenuPopup::mousePressEvent(QMouseEvent *event)
{
    // A popup gets the presses outside it too: they close it.
    if (!QRect(QPoint(0, 0), size()).contains(event->position().toPoint()))
        close();
}

void StatusMenuPopup::mouseReleaseEvent(QMouseEvent *event)
{
    // Choosing on release lets a press slide to another row before it counts.
    if (event->button() == Qt::LeftButton)
        choose(entryAt(event->position().toPoint()));
}

void StatusMenuPopup::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(m_current);
        break;
    default:
        break;
    }
}

void StatusMenuPopup::focusOutEvent(QFocusEvent *)
{
    close();
}

bool StatusMenuPopup::event(QEvent *event)
{
    // Clears the highlight and the explanation once the pointer is outside; the event still goes
    // on to the base class.
    if (event->type() == QEvent::Leave)
        setCurrent(-1);
    return QRasterWindow::event(event);
}
