/*
 * Carries out the chat page's named keyboard actions on the model and keeps the back and forward
 * history of opened chats. run returns true when an action took effect and false when its
 * conditions are not met. noteOpen records openings; a step through the history sets a flag first,
 * so that the opening it causes is not recorded as a new one.
 */
#include "PgChatKeys.h"

#include "PgChatListFocus.h"
#include "PgChatModel.h"
#include "PgFocus.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

PgChatKeys::PgChatKeys(PgChatModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

QStringList PgChatKeys::actions()
{
    // Each name must equal a string compared in run, which answers false to a name it does not
    // know.
    return {QStringLiteral("chatSearch"),      QStringLiteral("chatHide"),     QStringLiteral("chatPrev"),
            QStringLiteral("chatNext"),        QStringLiteral("chatBack"),     QStringLiteral("chatForward"),
            QStringLiteral("chatNew"),         QStringLiteral("chatCollapse"), QStringLiteral("chatFocusList"),
            QStringLiteral("chatFocusLatest"), QStringLiteral("chatJumpNew"),  QStringLiteral("chatFocusInput")};
}

void PgChatKeys::noteOpen(int kind, const QString &id, bool platform)
{
    // The flag covers a single opening: this call uses it up, and the position was already moved
    // by run.
    if (m_histNav) {
        m_histNav = false;
        return;
    }
    const Ref ref{kind, id, platform};
    if (m_histPos >= 0 && m_histPos < m_hist.size() && m_hist.at(m_histPos) == ref)
        return;
    // A new opening drops the entries ahead of the current one.
    m_hist.resize(m_histPos + 1);
    // With A, B, C stored and A current, opening D leaves A, D.
    m_hist << ref;
    while (m_hist.size() > kMaxHistory)
        m_hist.removeFirst();
    // Taken from the size after trimming, because removing old entries shifts the indexes.
    m_histPos = int(m_hist.size()) - 1;
}

bool PgChatKeys::focusList()
{
    if (m_model.listFocus()->focusList())
        return true;
    // No sidebar to take it: the keyboard leaves whatever had it (the composer, say).
    auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
    QQuickItem *item = window ? window->activeFocusItem() : nullptr;
    // When nothing or just the window's root item has the focus, there is nothing to release.
    if (!item || item == window->contentItem())
        return false;
    item->setFocus(false);
    // Success is read back from the item instead of being assumed.
    return !item->hasActiveFocus();
}

bool PgChatKeys::focusInput()
{
    return PgFocus::focus(QStringLiteral("chat.input"));
}

void PgChatKeys::reset()
{
    m_hist.clear();
    // -1 means no current entry; noteOpen then resizes the list to zero before adding its first.
    m_histPos = -1;
    m_histNav = false;
}

bool PgChatKeys::run(const QString &action)
{
    PgChatModel &m = m_model;
    if (!m.visible())
        return false;
    const bool open = !m.selId().isEmpty();
    if (action == QLatin1String("chatSearch")) {
        if (!open || m.cur().kind != 2 || m.cur().platform || m.tab() != 0)
            return false;
        m.setSearchOpen(true);
        // Raised before the signal, so a listener that reads the tick sees the new value.
        ++m_focusSearchTick;
        emit focusSearchRequested();
        return true;
    }
    if (action == QLatin1String("chatHide")) {
        if (!open)
            return false;
        // The chat is closed and the list redrawn before the focus moves; the action counts as
        // done even if the focus finds no place.
        m.showEmpty();
        m.renderList();
        focusList();
        return true;
    }
    if (action == QLatin1String("chatPrev") || action == QLatin1String("chatNext")) {
        QList<Ref> refs;
        // Headings are skipped, so a step always lands on a chat.
        for (const PgChatEntry &e : m.sidebar()->rows())
            if (!e.heading)
                refs << Ref{e.row.item.kind, e.row.item.id, e.row.item.platform};
        if (refs.isEmpty())
            return false;
        const int step = action == QLatin1String("chatNext") ? 1 : -1;
        const qsizetype at = refs.indexOf(Ref{m.selKind(), m.selId(), m.cur().platform});
        Ref target;
        // The open chat may have no row, or none may be open: next then starts at the first row
        // and previous at the last.
        if (at < 0) {
            target = step > 0 ? refs.first() : refs.last();
        } else {
            const qsizetype next = at + step;
            // There is no wrapping: next on the last row does nothing.
            if (next < 0 || next >= refs.size())
                return false;
            target = refs.at(next);
        }
        m.open(target.kind, target.id, target.platform);
        focusInput();
        return true;
    }
    if (action == QLatin1String("chatBack") || action == QLatin1String("chatForward")) {
        const int pos = m_histPos + (action == QLatin1String("chatBack") ? -1 : 1);
        if (pos < 0 || pos >= m_hist.size())
            return false;
        // Position and flag are set before opening, so they already hold if noteOpen is called
        // during m.open.
        m_histPos = pos;
        m_histNav = true;
        const Ref r = m_hist.at(pos);
        m.open(r.kind, r.id, r.platform);
        focusInput();
        return true;
    }
    if (action == QLatin1String("chatNew")) {
        // The picker needs both the model's permission and an organisation id.
        if (!m.showNew() || m.orgId().isEmpty())
            return false;
        ++m_dmPickerTick;
        emit dmPickerRequested();
        return true;
    }
    if (action == QLatin1String("chatCollapse")) {
        m.collapseAll();
        focusList();
        return true;
    }
    if (action == QLatin1String("chatFocusList"))
        return focusList();
    if (action == QLatin1String("chatFocusLatest")) {
        if (!open || m.tab() != 0 || m.msgs().isEmpty())
            return false;
        m.scrollTo(QStringLiteral("pg-chat-end"), false);
        PgFocus::focus(QStringLiteral("chat.messages"));
        return true;
    }
    if (action == QLatin1String("chatJumpNew")) {
        // An empty keysNewAt means there is no place to jump to.
        if (!open || m.tab() != 0 || m.keysNewAt().isEmpty())
            return false;
        m.scrollTo(m.keysNewAt(), true);
        return true;
    }
    if (action == QLatin1String("chatFocusInput"))
        return focusInput();
    return false;
}
