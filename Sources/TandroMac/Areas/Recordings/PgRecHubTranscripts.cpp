// The Recordings page's transcripts: which recordings have one (a probe after each list load),
// and the texts loaded when a viewer asks for them.
#include "PgRecHub.h"

#include "Pasteboard.h"
#include "PgApi.h"
#include "PgRecK.h"

#include <QJsonArray>
#include <QPointer>
#include <QUrl>

namespace {

// Answers which recordings have a transcript and holds the texts that viewers ask for.
// probeTranscripts() starts runProbe(), which collects ids from the server; once it commits them,
// hasTranscript() trusts that set instead of the row's status. Texts take another path: the open,
// retry and ensure calls end in ensureTranscript(), which records a state per id in m_trTexts and
// fills it from fetchTranscript(). The states are 0 not asked, 1 loading, 2 text present, 3
// request failed or unreadable, 4 no text.
constexpr int kMaxProbePages = 10;

QString enc(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

// Before the first committed probe the status is the only hint; afterwards a "transcribed" row
// missing from m_trIds answers false.
bool PgRecHub::hasTranscript(const PgRecRow &row) const
{
    if (m_trKnown)
        return m_trIds.contains(row.id);
    return row.status.toLower() == u"transcribed";
}

bool PgRecHub::hasTranscripts() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [&](const PgRecRow &r) { return hasTranscript(r); });
}

// Changes m_tab without a signal, so the caller compares the tab before and after and emits
// tabChanged() itself, as runProbe() does.
void PgRecHub::fallBackFromTranscripts()
{
    if (m_tab == 1 && !hasTranscripts())
        m_tab = 0;
}

void PgRecHub::setTrOpen(const QString &id)
{
    if (id == m_trOpen)
        return;
    m_trOpen = id;
    emit trOpenChanged();
}

void PgRecHub::probeTranscripts()
{
    if (m_rows.isEmpty() || !m_loaded || m_trProbing)
        return;
    // A list with the same length and the same first id counts as already probed. The marks are
    // set before the requests go out, so a failed probe is not repeated for that list either.
    if (m_trProbeCount == m_rows.size() && m_trProbeFirst == m_rows.first().id)
        return;
    m_trProbing = true;
    m_trProbeCount = int(m_rows.size());
    m_trProbeFirst = m_rows.first().id;
    runProbe(m_admin, m_orgId);
}

QCoro::Task<void> PgRecHub::runProbe(bool admin, QString orgId)
{
    QPointer<PgRecHub> self(this);
    QSet<QString> ids;
    const PgEnv mine = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/recordings/mine"));
    // The hub can be destroyed while a request is pending, so no member may be touched after an
    // await until this check has passed.
    if (!self)
        co_return;
    const auto own = mine.ok ? PgRecK::jsonArray(mine.body) : std::nullopt;
    for (const QJsonValue &v : own.value_or(QJsonArray())) {
        const QJsonObject o = v.toObject();
        if (v.isObject() && o.value(QStringLiteral("hasTranscript")) == QJsonValue(true))
            ids.insert(o.value(QStringLiteral("id")).toString());
    }
    bool commit = own.has_value();
    if (admin && !orgId.isEmpty()) {
        for (int page = 1;; ++page) {
            const QString path = QStringLiteral("/orgs/%1/recording-management?view=transcripts&limit=100&page=%2")
                                     .arg(enc(orgId))
                                     .arg(page);
            const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), path);
            if (!self)
                co_return;
            const auto o = env.ok ? PgRecK::jsonObject(env.body) : std::nullopt;
            if (!o) {
                // A failed first page spoils the whole probe and the earlier set stays; a failure
                // on a later page keeps the ids gathered so far.
                commit = commit && page != 1;
                break;
            }
            const QJsonArray items = o->value(QStringLiteral("items")).toArray();
            for (const QJsonValue &v : items) {
                const QJsonObject item = v.toObject();
                // A missing flag counts as yes here, because the request already asks for the
                // transcripts view; the user's own list above needs an explicit true.
                if (v.isObject() && item.value(QStringLiteral("hasTranscript")) != QJsonValue(false))
                    ids.insert(item.value(QStringLiteral("id")).toString());
            }
            const QJsonValue total = o->value(QStringLiteral("total"));
            // With a total of 250, pages 1 and 2 are full and 250 exceeds 100 and 200, so page 3
            // is fetched; its 50 items end the loop.
            if (!(items.size() >= 100 && total.isDouble() && total.toDouble() > page * 100.0 && page < kMaxProbePages))
                break;
        }
    }
    // Entries without a string id were all inserted as the empty string, so one removal drops
    // them.
    ids.remove(QString());
    m_trProbing = false;
    if (commit) {
        m_trIds = ids;
        m_trKnown = true;
    }
    const int tabWas = m_tab;
    fallBackFromTranscripts();
    ++m_rev;
    publish();
    if (m_tab != tabWas)
        emit tabChanged();
}

QCoro::Task<PgRecTrText> PgRecHub::fetchTranscript(PgRecRow row)
{
    const QString path = !row.mine && !m_orgId.isEmpty() ? QStringLiteral("/orgs/") + enc(m_orgId) +
                                                               QStringLiteral("/recording-management/") + enc(row.id)
                                                         : QStringLiteral("/recordings/") + enc(row.id);
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), path);
    const auto o = env.ok ? PgRecK::jsonObject(env.body) : std::nullopt;
    if (!o)
        co_return PgRecTrText{3, QString()};
    const QString text = o->value(QStringLiteral("transcript")).toString();
    if (text.isEmpty())
        co_return PgRecTrText{4, QString()};
    co_return PgRecTrText{2, text};
}

void PgRecHub::ensureTranscript(const PgRecRow &row)
{
    // Failed and empty results also block a new request; only an entry in state 0, or none, lets
    // one start.
    if (m_trTexts.value(row.id).state != 0)
        return;
    m_trTexts.insert(row.id, PgRecTrText{1, QString()});
    emitList(); // trState answers differently
    // The lambda captures nothing: pointer and row are parameters, which live in the coroutine
    // frame, while captures would die with the temporary lambda at the first suspension.
    [](QPointer<PgRecHub> self, PgRecRow r) -> QCoro::Task<void> {
        const PgRecTrText got = co_await self->fetchTranscript(r);
        if (!self)
            co_return;
        self->m_trTexts.insert(r.id, got);
        self->emitList();
    }(this, row);
}

int PgRecHub::trState(const QString &id) const
{
    return m_trTexts.value(id).state;
}

QString PgRecHub::trText(const QString &id) const
{
    return m_trTexts.value(id).text;
}

void PgRecHub::openTranscript(const QString &id)
{
    const PgRecRow *row = find(id);
    if (!row)
        return;
    // Copied because the calls below emit signals and note the view, after which the pointer from
    // find() might no longer hold.
    const PgRecRow copy = *row;
    setTrOpen(id);
    noteViewed(id);
    ensureTranscript(copy);
}

void PgRecHub::retryTranscript(const QString &id)
{
    const PgRecRow *row = find(id);
    if (!row)
        return;
    // Forgetting the old result brings the state back to 0, without which ensureTranscript() would
    // return at once.
    m_trTexts.remove(id);
    ensureTranscript(*row);
}

void PgRecHub::copyText(const QString &text)
{
    m_deps.copy(text);
}

void PgRecHub::ensureTranscriptOf(const QString &id)
{
    if (const PgRecRow *row = find(id))
        ensureTranscript(*row);
}

void PgRecHub::clearError()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    emit loadStateChanged();
}
