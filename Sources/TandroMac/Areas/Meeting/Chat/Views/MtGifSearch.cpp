/*
 * Serves GIF search hits to a view as list rows, from a network search that runs as a coroutine.
 * load() numbers the search, shows the loading state and starts run(), which builds the request
 * path, waits for the reply and has it parsed. The outcome is rows, the "nothing found" state or
 * the failed state. Since the row count depends on the state, a state change is also a model
 * reset.
 */
#include "MtGifSearch.h"

#include "MtApi.h"

#include <QJsonArray>
#include <QPointer>

MtGifSearch::MtGifSearch(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MtGifSearch::rowCount(const QModelIndex &parent) const
{
    // The old list stays in memory while a search runs, but is not shown.
    return parent.isValid() || m_state != Results ? 0 : int(m_items.size());
}

QVariant MtGifSearch::data(const QModelIndex &index, int role) const
{
    // rowCount() is 0 outside Results, so an index kept from before a new search gets an empty
    // value here.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const MtGifItem &item = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case UrlRole:
        return item.url;
    case PreviewRole:
        return item.preview;
    case TitleRole:
        return item.title;
    case LabelRole:
        return item.title.isEmpty() ? QStringLiteral("GIF") : item.title;
    default:
        return {};
    }
}

QHash<int, QByteArray> MtGifSearch::roleNames() const
{
    return {{IdRole, "itemId"}, {UrlRole, "url"}, {PreviewRole, "preview"}, {TitleRole, "title"}, {LabelRole, "label"}};
}

QString MtGifSearch::stateText() const
{
    switch (m_state) {
    case Loading:
        return tr("Loading…");
    case Nothing:
        return tr("No GIFs found.");
    case Failed:
        return tr("GIFs could not be loaded just now.");
    default:
        return {};
    }
}

void MtGifSearch::setState(int state)
{
    // A second load() while one is still running stops here, so the view is not reset again.
    if (m_state == state)
        return;
    beginResetModel();
    m_state = state;
    endResetModel();
    emit stateChanged();
}

QString MtGifSearch::path(const QString &query)
{
    QString out = QStringLiteral("/gifs/search?q=");
    // Goes by code point, not by UTF-16 unit, so an emoji's surrogate pair is encoded whole: "hi
    // 😀" becomes "hi%20%F0%9F%98%80".
    for (const char32_t c : query.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'-' || c == U'_' || c == U'.' || c == U'~')
            out += QString::fromUcs4(&c, 1);
        else
            out += QString::fromLatin1(QString::fromUcs4(&c, 1).toUtf8().toPercentEncoding());
    }
    return out;
}

std::optional<QList<MtGifItem>> MtGifSearch::parse(const MtApiResult &result)
{
    if (!result.ok || !result.isObject())
        return std::nullopt;
    const QJsonValue items = result.object().value(QStringLiteral("items"));
    if (!items.isArray())
        return std::nullopt;
    QList<MtGifItem> out;
    for (const QJsonValue &v : items.toArray()) {
        // Unusable entries are skipped, not fatal: a list of nothing but such entries ends as
        // Nothing, not as Failed.
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        const QString url = o.value(QStringLiteral("url")).toString();
        if (url.isEmpty())
            continue;
        const QString preview = o.value(QStringLiteral("preview")).toString();
        const QJsonValue title = o.value(QStringLiteral("title"));
        // The id is the place in the output, so it has no gaps: with the second of three entries
        // skipped, the ids are 0 and 1.
        out.append({int(out.size()), url, preview.isEmpty() ? url : preview,
                    title.isString() ? title.toString() : QStringLiteral("GIF")});
    }
    return out;
}

void MtGifSearch::load(const QString &query)
{
    const int gen = ++m_gen;
    setState(Loading);
    run(query, gen);
}

// The query is taken by value because the coroutine outlives the caller's string.
QCoro::Task<> MtGifSearch::run(QString query, int gen)
{
    QPointer<MtGifSearch> self(this);
    const QString at = path(query);
    // No bearer: the search never carries the user's credentials.
    const MtApiResult result = co_await MtApi::call(QStringLiteral("GET"), at, std::nullopt, QString());
    if (!self || self->m_gen != gen)
        co_return;
    const auto items = parse(result);
    if (!items) {
        setState(Failed);
        co_return;
    }
    // Rows and state change within one reset, which setState() could not do, so the view never
    // sees the new state with the old rows.
    beginResetModel();
    m_items = *items;
    m_state = m_items.isEmpty() ? Nothing : Results;
    endResetModel();
    emit stateChanged();
}
