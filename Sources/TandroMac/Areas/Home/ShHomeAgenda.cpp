/*
 * Keeps the selected day and the loaded meetings for the home page. A refresh compares the
 * selected day with the stored window and, when the day falls outside, starts a coroutine that
 * awaits the shared source and then stores items, window and state. Both signals run publish(),
 * which rebuilds the two row models. Two numbers, the agenda's own load generation and the owner's
 * sign-in generation, decide whether an answer still counts when it arrives.
 */
#include "ShHomeAgenda.h"

#include "ShAgendaList.h"
#include "ShAgendaSource.h"
#include "ShApi.h"
#include "ShDates.h"

#include <QPointer>
#include <QTimeZone>

namespace {

// The whole time line, as a loaded window that every day lies in.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QDateTime distantFuture()
{
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59), QTimeZone::utc());
}

} // namespace

ShHomeAgenda::ShHomeAgenda(Hooks &hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(hooks)
{
    m_itemsModel = new ShRowModel<ShAgendaItem>(this);
    m_dayModel = new ShRowModel<ShAgendaItem>(this);
    connect(this, &ShHomeAgenda::itemsChanged, this, &ShHomeAgenda::publish);
    connect(this, &ShHomeAgenda::changed, this, &ShHomeAgenda::publish);
}

void ShHomeAgenda::refresh(bool force)
{
    if (!m_hooks.anyoneSignedIn())
        return;
    const QDateTime now = m_hooks.now();
    const QDateTime day = ShDates::dayStart(m_offset, now);
    const QDateTime next = ShDates::dayStart(m_offset + 1, now);
    // The whole selected day has to lie inside the window. After a load at offset 0, offsets -1 to
    // 13 pass on the same day; 14 loads again, because its day ends past m_to.
    if (!force && m_from && m_to && day >= *m_from && *m_to >= next)
        return;
    load();
}

void ShHomeAgenda::load()
{
    // A load still waiting now holds an older number, so the last one started wins.
    const int gen = ++m_gen;
    const QDateTime now = m_hooks.now();
    const QDateTime from = ShDates::dayStart(m_offset - 1, now);
    const QDateTime to = ShDates::dayStart(m_offset + 14, now);
    setState(true, m_error, m_ok);
    fetch(gen, m_hooks.signInGen(), from, to);
}

QCoro::Task<void> ShHomeAgenda::fetch(int gen, int session, QDateTime from, QDateTime to)
{
    // The agenda can be destroyed during the await, so the check goes through a guarded pointer
    // before it reads a member.
    QPointer<ShHomeAgenda> self(this);
    const std::function<bool()> current = [self, gen, session] {
        return self && gen == self->m_gen && session == self->m_hooks.signInGen();
    };
    const ShAgendaAnswer got = co_await ShAgendaSource::fetch(from, to, current);
    if (!current())
        co_return; // a newer load, or a sign-out, took over
    const ApiReply &answer = got.answer;
    const bool wholeTimeline = got.wholeTimeline;
    const std::optional<QJsonArray> list = answer.ok ? ShAgendaList::meetings(answer.body) : std::nullopt;
    if (!list) {
        // A 404 leaves the error text empty; other failures get a message built from the reply.
        const QString error = answer.status == 404 ? QString() : ShApi::errorMessage(answer, ShAgendaList::kFailed);
        if (!m_items.isEmpty()) {
            m_items.clear();
            emit itemsChanged();
        }
        setState(false, error, false);
        co_return;
    }
    const QList<ShAgendaItem> items = ShAgendaList::items(*list);
    if (m_items != items) {
        m_items = items;
        emit itemsChanged();
    }
    if (wholeTimeline) {
        // With the whole time line answered, later unforced refreshes find any day in these years
        // loaded.
        m_from = distantPast();
        m_to = distantFuture();
    } else {
        m_from = from;
        m_to = to;
    }
    setState(false, QString(), true);
}

void ShHomeAgenda::setState(bool loading, const QString &error, bool ok)
{
    m_loading = loading;
    m_error = error;
    m_ok = ok;
    emit changed();
}

void ShHomeAgenda::clear()
{
    if (!m_items.isEmpty()) {
        m_items.clear();
        emit itemsChanged();
    }
    m_error.clear();
    m_ok = false;
    emit changed();
}

void ShHomeAgenda::forgetWindow()
{
    m_from.reset();
    m_to.reset();
}

void ShHomeAgenda::setItems(const QList<ShAgendaItem> &items)
{
    if (m_items == items)
        return;
    m_items = items;
    emit itemsChanged();
    emit changed();
}

void ShHomeAgenda::setOffset(int offset)
{
    if (m_offset == offset)
        return;
    m_offset = offset;
    emit changed();
}

void ShHomeAgenda::pick(const QDateTime &date)
{
    // The offset moves first, because refresh() tests the window against it.
    setOffset(ShDates::daysFrom(m_hooks.now(), date));
    refresh(false);
}

void ShHomeAgenda::dayChanged()
{
    setOffset(0);
    // Needed even when the offset was 0 already: the same offset now names another date, so the
    // day's list must be rebuilt.
    emit changed();
}

void ShHomeAgenda::showSample(const QList<ShAgendaItem> &items)
{
    // Otherwise the answer of a load under way would replace the sample.
    cancel();
    m_offset = 0;
    m_items = items;
    m_error.clear();
    m_loading = false;
    m_ok = true;
    // Every later unforced refresh finds its window loaded and keeps the sample.
    m_from = distantPast();
    m_to = distantFuture();
    emit itemsChanged();
    emit changed();
}

QList<ShAgendaItem> ShHomeAgenda::day() const
{
    const QDateTime now = m_hooks.now();
    return ShAgendaList::day(m_items, ShDates::dayStart(m_offset, now), ShDates::dayStart(m_offset + 1, now));
}

// Runs from the signals, so m_items and m_offset must hold their new values before either is
// emitted.
void ShHomeAgenda::publish()
{
    m_itemsModel->setRows(m_items);
    m_dayModel->setRows(day());
}

QString ShHomeAgenda::head() const
{
    return ShAgendaList::head(m_offset, ShDates::dayStart(m_offset, m_hooks.now()));
}

QString ShHomeAgenda::emptyText() const
{
    return ShAgendaList::emptyText(m_loading, m_error, m_items.isEmpty());
}

bool ShHomeAgenda::emptyIsNote() const
{
    return ShAgendaList::emptyIsNote(m_loading, m_error, m_items.isEmpty());
}
