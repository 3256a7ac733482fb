/*
 * Turns page and recording visits into a short, duplicate-free list and mirrors it into a row
 * model for QML. The two note methods settle a label and a time, then hand the visit to push(),
 * which rebuilds m_entries and calls publish(). Clock, topic lookup and sign-in state come through
 * Deps, while the static helpers turn a visit, a time or a hover state into what a row shows.
 */
#include "ShHistory.h"

#include "AppState.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "TdxRoles.h"
#include "TdxTheme.h"

namespace {

constexpr quint32 kRecordingGlyph = 0xE714;

} // namespace

namespace {

class AppDeps final : public ShHistory::Deps
{
public:
    AppDeps(const ShLib &lib, const AppState &app)
        : m_lib(lib)
        , m_app(app)
    {
    }
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    QString indexedTopic(const QString &recId) const override
    {
        // Only the first record with that id counts.
        for (const ShLib::Rec &rec : m_lib.recs()) {
            if (rec.id == recId)
                return rec.topic;
        }
        return QString();
    }
    bool signedIn() const override { return m_app.user().has_value(); }

private:
    const ShLib &m_lib;
    const AppState &m_app;
};

} // namespace

ShHistory::ShHistory(Deps &deps, QObject *parent)
    : QObject(parent)
    , m_deps(deps)
    , m_model(new ShRowModel<Row>(this))
{
}

ShHistory &ShHistory::shared()
{
    // Static because the history keeps only a reference to it.
    static AppDeps deps(ShLib::shared(), AppState::shared());
    static ShHistory *instance = new ShHistory(deps, nullptr);
    return *instance;
}

ShHistory *ShHistory::create(QQmlEngine *, QJSEngine *)
{
    ShHistory *h = &shared();
    QJSEngine::setObjectOwnership(h, QJSEngine::CppOwnership);
    return h;
}

void ShHistory::publish()
{
    QList<Row> rows;
    rows.reserve(m_entries.size());
    for (const ShVisit &visit : std::as_const(m_entries))
        rows.append({visit});
    // The model is replaced before the signal, so a listener finds the rows and m_entries in step.
    m_model->setRows(std::move(rows));
    emit entriesChanged();
}

void ShHistory::notePage(int page)
{
    const QString label = ShHomeModel::pageLabel(page);
    // A page without a label is not recorded and leaves the list as it was.
    if (label.isEmpty())
        return;
    push(ShVisit{page, QString(), label, m_deps.now()});
}

void ShHistory::noteRecording(const QString &recId, const QString &topic)
{
    if (recId.isEmpty() || !m_deps.signedIn())
        return;
    QString label = topic;
    // The generic title counts as no title: "Recording" with an indexed topic of "Budget" is
    // listed as "Budget", and stays "Recording" if the index has none.
    if (label.isEmpty() || label == QLatin1String("Recording")) {
        const QString indexed = m_deps.indexedTopic(recId);
        if (!indexed.isEmpty())
            label = indexed;
    }
    if (label.isEmpty())
        label = QStringLiteral("Recording");
    push(ShVisit{ShVisit::kRecordingPage, recId, label, m_deps.now()});
}

void ShHistory::push(const ShVisit &visit)
{
    // The new visit goes first and any older entry with its id is skipped, so a revisit moves up
    // with a fresh label and time. With 15 entries, a new place keeps the 14 latest and drops the
    // oldest.
    QList<ShVisit> next;
    next.reserve(kMaxEntries);
    next.append(visit);
    const QString id = visit.id();
    for (const ShVisit &old : std::as_const(m_entries)) {
        if (next.size() >= kMaxEntries)
            break;
        if (old.id() != id)
            next.append(old);
    }
    m_entries = next;
    publish();
}

void ShHistory::clear()
{
    if (m_entries.isEmpty())
        return;
    m_entries.clear();
    publish();
}

// Goes by elapsed time, not calendar days: "Yesterday" means 24 to 48 hours ago. Divisions round
// down, so 119 s gives "1 min ago" and 172800 s "2 days ago". A time later than now gives a
// negative s and reads "Just now".
QString ShHistory::ago(const QDateTime &at, const QDateTime &now)
{
    // Whole seconds, the fraction cut off towards zero.
    const qint64 s = at.msecsTo(now) / 1000;
    if (s < 60)
        return QStringLiteral("Just now");
    if (s < 3600)
        return QStringLiteral("%1 min ago").arg(s / 60);
    if (s < 86400)
        return QStringLiteral("%1 h ago").arg(s / 3600);
    if (s < 172800)
        return QStringLiteral("Yesterday");
    return QStringLiteral("%1 days ago").arg(s / 86400);
}

QString ShHistory::ago(const QDateTime &at)
{
    return ago(at, QDateTime::currentDateTimeUtc());
}

QString ShHistory::spoken(const ShVisit &visit, const QString &ago)
{
    return (visit.recording() ? QStringLiteral("Recording: ") : QString()) + visit.label + QStringLiteral(", ") + ago;
}

quint32 ShHistory::glyph(const ShVisit &visit)
{
    return visit.recording() ? kRecordingGlyph : ShHomeModel::pageGlyph(visit.page);
}

QColor ShHistory::rowFill(bool over)
{
    return over ? TdxTheme::brand() : TdxTheme::argb(0);
}

QColor ShHistory::iconInk(bool over)
{
    return over ? TdxRoles::historyHoverInk() : TdxRoles::historyIconInk();
}

QColor ShHistory::labelInk(bool over)
{
    return over ? TdxRoles::historyHoverInk() : TdxRoles::historyLabelInk();
}

QColor ShHistory::agoInk(bool over)
{
    return over ? TdxRoles::historyHoverInk() : TdxRoles::historyAgoInk();
}
