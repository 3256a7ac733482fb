/*
 * Turns key presses in the chat sidebar and the message list into cursor moves, scrolling and
 * calls on the chat model. The cursor is kept as a key string, not a row number, and is looked up
 * in the model's sidebar rows at each use, so it outlives a rebuild of those rows. Sidebar keys go
 * through key(), message list keys through messagesKey(), and false means the key was not taken.
 */
#include "PgChatListFocus.h"

#include "PgChatModel.h"
#include "PgFocus.h"
#include "PgListCursor.h"

#include <QQuickItem>

#include <algorithm>

namespace {

// The prefix is what focusList() and key() test to tell a heading from a row; section 3 gives
// "s:3".
QString headingKey(int sec)
{
    return QStringLiteral("s:") + QString::number(sec);
}

QString keyOf(const PgChatEntry &e)
{
    return e.heading ? headingKey(e.section.sec) : e.row.id();
}

} // namespace

PgChatListFocus::PgChatListFocus(PgChatModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

QStringList PgChatListFocus::order() const
{
    // The sidebar lists no rows under a collapsed heading.
    QStringList out;
    for (const PgChatEntry &e : m_model.sidebar()->rows())
        out << keyOf(e);
    return out;
}

void PgChatListFocus::setCursor(const QString &cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    emit cursorChanged();
}

void PgChatListFocus::setFocused(bool on)
{
    if (on == m_focused)
        return;
    m_focused = on;
    emit focusChanged();
}

void PgChatListFocus::setMessagesFocused(bool on)
{
    if (on == m_messagesFocused)
        return;
    m_messagesFocused = on;
    emit focusChanged();
}

int PgChatListFocus::cursorEntry() const
{
    const QList<PgChatEntry> &rows = m_model.sidebar()->rows();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (keyOf(rows.at(i)) == m_cursor)
            return int(i);
    return -1;
}

bool PgChatListFocus::focusList()
{
    const QStringList keys = order();
    if (keys.isEmpty())
        return false;
    QString at;
    // The open conversation is missing here when its section is collapsed. The first row then
    // takes the cursor, and a sidebar with headings alone gives it to the first heading.
    for (const PgChatEntry &e : m_model.sidebar()->rows())
        if (!e.heading && e.row.selected)
            at = e.row.id();
    if (at.isEmpty()) {
        const auto row = std::find_if(keys.cbegin(), keys.cend(), [](const QString &k) { return !k.startsWith(u"s:"); });
        at = row != keys.cend() ? *row : keys.first();
    }
    setCursor(at);
    return PgFocus::focus(QStringLiteral("chat.list"));
}

bool PgChatListFocus::focusComposer()
{
    return PgFocus::focus(QStringLiteral("chat.input"));
}

void PgChatListFocus::activate()
{
    for (const PgChatEntry &e : m_model.sidebar()->rows()) {
        if (keyOf(e) != m_cursor)
            continue;
        if (e.heading)
            m_model.toggleSection(e.section.sec, e.section.empty);
        else
            m_model.open(e.row.item.kind, e.row.item.id, e.row.item.platform);
        // Both calls above re-render the sidebar whose rows this loop walks, so the loop must end
        // here.
        return;
    }
}

bool PgChatListFocus::key(int key)
{
    const QStringList keys = order();
    if (keys.isEmpty())
        return false;
    if (const auto next = PgListCursor::move(keys, m_cursor, key)) {
        setCursor(*next);
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate();
        return true;
    case Qt::Key_Tab:
        return focusComposer();
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!m_cursor.startsWith(u"s:"))
            return false;
        for (const PgChatEntry &e : m_model.sidebar()->rows()) {
            if (!e.heading || headingKey(e.section.sec) != m_cursor)
                continue;
            // Toggles only when the heading is not yet as the key asks: Right on a closed heading
            // compares true with false and opens it, Right on an open one compares true with true
            // and leaves it. The key counts as handled either way.
            if ((key == Qt::Key_Right) != e.section.open)
                m_model.toggleSection(e.section.sec, e.section.empty);
            break;
        }
        return true;
    }
    default:
        return false;
    }
}

std::optional<qreal> PgChatListFocus::messagesDelta(int key, qreal viewHeight)
{
    // A view 600 high pages by 560. One 50 high would page by 10, so the step is held at one line,
    // 40.
    const qreal page = std::max(viewHeight - kLine, kLine);
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_PageDown:
        return page;
    case Qt::Key_PageUp:
        return -page;
    case Qt::Key_Home:
        return -1e9;
    case Qt::Key_End:
        return 1e9;
    case Qt::Key_Down:
        return kLine;
    case Qt::Key_Up:
        return -kLine;
    default:
        return std::nullopt;
    }
}

bool PgChatListFocus::messagesKey(int key, QQuickItem *list)
{
    if (!list)
        return false;
    if (key == Qt::Key_Tab || key == Qt::Key_Escape)
        return focusComposer();
    const auto delta = messagesDelta(key, list->height());
    if (!delta)
        return false;
    // A list view's content may begin above 0 once rows of unknown height have been measured.
    const qreal origin = list->property("originY").toReal();
    // With originY -200 and contentY -50 the view is 150 into its content. The scroll is worked
    // out on that distance, and the origin is added back before contentY is set.
    const qreal y = list->property("contentY").toReal() - origin;
    const qreal moved = PgFocus::scrolled(y, *delta, list->property("contentHeight").toReal(), list->height());
    list->setProperty("contentY", moved + origin);
    return true;
}
