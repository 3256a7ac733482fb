/*
 * Turns the library's recordings into list rows and sends a row's actions back to the library.
 * reload() copies the items into m_items and keeps the library's own records by id in m_byId;
 * applyFilter() then writes the indices of the matching items into m_shown. A row number is
 * therefore an index into m_shown, which at() translates for data() and the actions. The library's
 * changed signal and a new search text both end in a model reset followed by reloaded.
 */
#include "PgRecLocal.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

// Takes the first that is set: the name, the folder's name, or the file's name up to its last dot.
// Empty when all three are missing.
QString PgLocalRec::title(const PgLocalRecItem &item)
{
    if (!item.name.isEmpty())
        return item.name;
    if (!item.folderURL.isEmpty())
        return QFileInfo(item.folderURL).fileName();
    if (!item.fileURL.isEmpty())
        return QFileInfo(item.fileURL).completeBaseName();
    return {};
}

QString PgLocalRec::subText(const PgLocalRecItem &item)
{
    const QString date = item.date ? QLocale(QLocale::English, QLocale::UnitedStates)
                                         .toString(*item.date, QStringLiteral("MMM d, yyyy h:mm AP"))
                                   : QString();
    // Without a date the separator is empty too, so the live text does not begin with a dot.
    const QString sep = date.isEmpty() ? QString() : QStringLiteral("  ·  ");
    if (item.isLive)
        return date + sep + QStringLiteral("Recording now");
    if (item.fileURL.isEmpty() && item.canConvert) {
        if (date.isEmpty())
            return QStringLiteral("Not converted");
        return date + sep +
               (item.isWaiting ? QStringLiteral("Converts when the meeting ends") : QStringLiteral("Not converted"));
    }
    return date;
}

// Units step at powers of 1024: 1023 gives "1023 bytes", and 1572864 / 1048576 gives "1.5 MB".
// Zero and negative sizes both read "0 bytes".
QString PgLocalRec::sizeText(qint64 n)
{
    if (n <= 0)
        return QStringLiteral("0 bytes");
    if (n < 1024)
        return QString::number(n) + QStringLiteral(" bytes");
    if (n < 1048576)
        return QString::asprintf("%.0f KB", double(n) / 1024.0);
    if (n < 1073741824)
        return QString::asprintf("%.1f MB", double(n) / 1048576.0);
    return QString::asprintf("%.2f GB", double(n) / 1073741824.0);
}

QString PgLocalRec::a11y(const PgLocalRecItem &item)
{
    QString out = title(item);
    const QString sub = subText(item);
    // The pattern must stay the same as the separator in subText(), or the dot would remain in the
    // spoken label.
    if (!sub.isEmpty())
        out += QStringLiteral(", ") + QString(sub).replace(QStringLiteral("  ·  "), QStringLiteral(", "));
    if (item.duration >= 1) {
        // Fractions are dropped: 125.9 becomes 125, read as 2 minutes 5 seconds. From an hour up
        // the seconds go as well: 3725 reads 1 hours 2 minutes.
        const qint64 s = qint64(std::floor(item.duration));
        if (s < 60)
            out += QStringLiteral(", %1 seconds").arg(s);
        else if (s < 3600)
            out += QStringLiteral(", %1 minutes %2 seconds").arg(s / 60).arg(s % 60);
        else
            out += QStringLiteral(", %1 hours %2 minutes").arg(s / 3600).arg((s % 3600) / 60);
    }
    return out + QStringLiteral(", ") + sizeText(item.size);
}

PgRecLocalModel::PgRecLocalModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void PgRecLocalModel::setLibrary(RcLibrary *library)
{
    if (library == m_library)
        return;
    // Without this the former library's changes would still reload this model. The rows are not
    // refilled here; that waits for the new library's changed signal or a call of reload().
    if (m_library)
        disconnect(m_library, nullptr, this, nullptr);
    m_library = library;
    if (m_library)
        connect(m_library, &RcLibrary::changed, this, &PgRecLocalModel::reload);
    emit libraryChanged();
}

PgRecLocalModel::~PgRecLocalModel() = default;

int PgRecLocalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

// The pointer leads into m_items and holds until reload() clears that list. A row out of range
// gives null, which the callers test.
const PgLocalRecItem *PgRecLocalModel::at(int row) const
{
    return row >= 0 && row < m_shown.size() ? &m_items[m_shown[row]] : nullptr;
}

QVariant PgRecLocalModel::data(const QModelIndex &index, int role) const
{
    const PgLocalRecItem *it = at(index.row());
    if (!it)
        return {};
    switch (role) {
    case IdRole:
        return it->id;
    case TitleRole:
        return PgLocalRec::title(*it);
    case SubRole:
        return PgLocalRec::subText(*it);
    case SizeRole:
        return PgLocalRec::sizeText(it->size);
    case A11yRole:
        return PgLocalRec::a11y(*it);
    case PlayableRole:
        return !it->fileURL.isEmpty();
    // The same condition as in convert(), so the row offers the action just when the call would
    // accept it.
    case ConvertRole:
        return it->canConvert && !it->busy();
    case BusyRole:
        return it->busy();
    }
    return {};
}

QHash<int, QByteArray> PgRecLocalModel::roleNames() const
{
    return {{IdRole, "recId"},       {TitleRole, "title"},       {SubRole, "subText"},         {SizeRole, "sizeText"},
            {A11yRole, "a11yLabel"}, {PlayableRole, "playable"}, {ConvertRole, "convertible"}, {BusyRole, "busy"}};
}

void PgRecLocalModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    beginResetModel();
    applyFilter();
    endResetModel();
    // emptyTitle depends on the query but is notified by reloaded, so the signal is needed here
    // although the items are the same.
    emit reloaded();
}

QString PgRecLocalModel::emptyTitle() const
{
    return m_query.isEmpty() ? QStringLiteral("No local recordings")
                             : QStringLiteral("No local recordings match your search");
}

// Call it between beginResetModel() and endResetModel(), and again whenever m_items changes, as it
// stores indices. With the names "Weekly", "Demo", "week 2" and the query "WEEK", m_shown becomes
// 0, 2, so row 1 is m_items[2].
void PgRecLocalModel::applyFilter()
{
    m_shown.clear();
    const QString q = m_query.toLower();
    for (int i = 0; i < m_items.size(); ++i)
        if (q.isEmpty() || m_items[i].name.toLower().contains(q))
            m_shown.append(i);
}

void PgRecLocalModel::reload()
{
    beginResetModel();
    m_folder = m_library ? m_library->folder() : QString();
    m_items.clear();
    m_byId.clear();
    for (const RcLibraryItem &li : m_library ? m_library->items() : QList<RcLibraryItem>()) {
        // The actions hand this full record back to the library; the row item carries just what
        // the texts and roles need.
        m_byId.insert(li.id, li);
        PgLocalRecItem it;
        it.id = li.id;
        it.name = li.name;
        it.date = li.date;
        // An unknown length becomes 0, which a11y() leaves out.
        it.duration = li.duration.value_or(0);
        it.size = li.size;
        it.fileURL = li.mp4;
        it.folderURL = li.folder;
        it.isLive = li.isRecordingNow;
        it.isWaiting = li.convertsWhenMeetingEnds;
        it.canConvert = !li.tdxrec.isEmpty();
        m_items.append(it);
    }
    applyFilter();
    endResetModel();
    emit reloaded();
}

void PgRecLocalModel::openFolder(int row)
{
    if (const PgLocalRecItem *it = at(row); it && m_library) {
        if (auto li = m_byId.constFind(it->id); li != m_byId.constEnd())
            m_library->reveal(*li);
        else if (!it->folderURL.isEmpty())
            m_library->show(it->folderURL);
    }
}

namespace {

PgRecLocalModel::Player &player()
{
    // One player serves all models in the process. While it is empty, play() falls back to the
    // library.
    static PgRecLocalModel::Player p;
    return p;
}

} // namespace

void PgRecLocalModel::setPlayer(Player p)
{
    player() = std::move(p);
}

void PgRecLocalModel::play(int row)
{
    const PgLocalRecItem *it = at(row);
    if (!it || it->fileURL.isEmpty())
        return;
    if (player())
        player()(it->fileURL, PgLocalRec::title(*it));
    else if (m_library)
        m_library->show(it->fileURL);
}

void PgRecLocalModel::convert(int row)
{
    if (const PgLocalRecItem *it = at(row); it && it->canConvert && !it->busy() && m_library)
        if (auto li = m_byId.constFind(it->id); li != m_byId.constEnd())
            m_library->convert(*li);
}

bool PgRecLocalModel::remove(int row)
{
    const PgLocalRecItem *it = at(row);
    if (!it || it->busy())
        return false;
    const auto li = m_byId.constFind(it->id);
    const bool ok = li != m_byId.constEnd() && m_library && m_library->remove(*li);
    // Runs after a failed removal too, so the rows again show what the library holds.
    reload();
    return ok;
}

void PgRecLocalModel::activate(int row)
{
    if (const PgLocalRecItem *it = at(row))
        it->fileURL.isEmpty() ? openFolder(row) : play(row);
}

void PgRecLocalModel::openRootFolder()
{
    if (!m_folder.isEmpty() && m_library)
        m_library->show(m_folder);
}
