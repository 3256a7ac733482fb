/*
 * Fetches the signed-in user's recordings and notes, keeps them in memory, turns a search query
 * into result rows and opens the row that was chosen. load() starts fetch(), which asks for
 * recordings, then notes, and hands both replies to apply(). reset() raises m_gen, and a fetch
 * that carries an older number is dropped when it returns. appendSearch() reads the two lists plus
 * the installed whiteboard and task stores, and open() decides from the fields of a hit where it
 * leads.
 */
#include "ShLib.h"

#include "AppState.h"
#include "ShApi.h"
#include "ShDates.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShSearchHost.h"
#include "ShSystem.h"
#include "TdxJson.h"
#include "TdxShot.h"
#include "Workspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>

#include <cstdlib>

namespace {

// Gives nullopt for text that does not parse or whose top level is not an array, but an empty
// array for "[]". The callers rely on the difference: the first leaves the old index alone, the
// second empties it.
std::optional<QJsonArray> arrayBody(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        return std::nullopt;
    return doc.array();
}

// Only the candidate is lower-cased, so the query must already be: "math" finds "Math 101", while
// "Math" would find nothing.
bool matches(const QString &candidate, const QString &query)
{
    return candidate.toLower().contains(query);
}

// Appends one result; true when the section has reached its cap.
bool append(QList<ShHomeModel::SearchHit> &hits, ShHomeModel::SearchHit hit, bool first, int cap)
{
    hit.header = first;
    hits.append(std::move(hit));
    // The cap is held against the whole list, not one section, and is tested after adding. If
    // recordings fill an empty list to 60, notes can add 20 more before the list reaches 80. A
    // section with a match adds at least one row, even to a list already past its cap.
    return hits.size() >= cap;
}

} // namespace

ShLib::ShLib(AppState &app, ShHomeModel &home, Workspace &(*workspace)(), Clock now, Later later, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_home(home)
    , m_workspace(workspace)
    , m_now(std::move(now))
    , m_later(std::move(later))
    , m_loadedAt(QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()))
{
}

ShLib &ShLib::shared()
{
    static ShLib *instance = new ShLib(
        AppState::shared(), ShHomeModel::shared(), &Workspace::shared, [] { return QDateTime::currentDateTimeUtc(); },
        [](double seconds, std::function<void()> work) { ShMain::later(seconds, std::move(work)); }, nullptr);
    return *instance;
}

QString ShLib::notesUrl()
{
    return ShHomeModel::notesUrl();
}

void ShLib::setRecs(const QList<Rec> &recs)
{
    // A reload that brings the same list ends here, so listeners get no signal and have nothing to
    // rebuild.
    if (m_recs == recs)
        return;
    m_recs = recs;
    emit recsChanged();
}

void ShLib::setNotes(const QList<Note> &notes)
{
    if (m_notes == notes)
        return;
    m_notes = notes;
    emit notesChanged();
}

void ShLib::reset()
{
    // Fetches still under way hold the old number, so their replies no longer match and cannot
    // refill the emptied index.
    ++m_gen;
    // apply() leaves this flag alone for a dropped load, so it has to be cleared here; otherwise
    // load() would keep refusing.
    m_loading = false;
    m_loaded = false;
    setRecs({});
    setNotes({});
}

void ShLib::load(bool force)
{
    if (TdxShot::active() || !m_app.token() || m_loading)
        return;
    // With a load finished at 10:00:00, a forced one at 10:00:02 is ignored and one at 10:00:03
    // goes ahead. Until a load has succeeded the gap does not apply, so a failed load can be
    // repeated at once.
    if (m_loaded && (!force || m_now() < m_loadedAt.addSecs(kForcedGapSec)))
        return;
    m_loading = true;
    fetch(m_gen, QStringLiteral("GET"), QStringLiteral("/recordings/mine"), QStringLiteral("/notes"));
}

// (No string literals in coroutine bodies: GCC 12 cannot place them in the frame.)
QCoro::Task<void> ShLib::fetch(int gen, QString method, QString recsPath, QString notesPath)
{
    // The index may be destroyed while a request is awaited, so members are touched after each
    // wait only once this pointer has been checked.
    QPointer<ShLib> self(this);
    const ApiReply recs = co_await ShApi::send(method, recsPath);
    if (!self)
        co_return;
    // A reset during the first request makes the second pointless, so the fetch ends here, still
    // reporting that it finished.
    if (gen != m_gen) {
        emit loadFinished();
        co_return;
    }
    const ApiReply notes = co_await ShApi::send(method, notesPath);
    if (self)
        apply(gen, recs, notes);
}

void ShLib::apply(int gen, const ApiReply &recs, const ApiReply &notes)
{
    // m_loading stays untouched on this path: after a reset it may already belong to a newer load.
    if (gen != m_gen) {
        emit loadFinished();
        return;
    }
    m_loading = false;
    // The two replies are judged separately. If the recordings fail, the old list stays and
    // m_loaded is not set, so a first load will be tried again; if only the notes fail, the index
    // still counts as loaded and keeps its old notes.
    if (const std::optional<QList<Rec>> list = recs.ok ? readRecs(recs.body) : std::nullopt) {
        setRecs(*list);
        m_loaded = true;
        m_loadedAt = m_now();
    }
    if (const std::optional<QList<Note>> list = notes.ok ? readNotes(notes.body) : std::nullopt)
        setNotes(*list);
    emit loadFinished();
}

std::optional<QList<ShLib::Rec>> ShLib::readRecs(const QByteArray &body)
{
    const std::optional<QJsonArray> array = arrayBody(body);
    if (!array)
        return std::nullopt;
    QList<Rec> recs;
    for (const QJsonValue &v : *array) {
        if (!v.isObject())
            continue;
        const QJsonObject obj = v.toObject();
        const QString id = TdxJson::str(obj, "id");
        // Without an id a recording could not be opened, so it is left out. One bad entry does not
        // spoil the rest of the list.
        if (id.isEmpty())
            continue;
        QString topic = TdxJson::str(obj, "topic");
        if (topic.isEmpty())
            topic = QStringLiteral("Class recording");
        recs.append(Rec{id, topic, TdxJson::str(obj, "createdAt"), TdxJson::str(obj, "meetingId")});
    }
    return recs;
}

std::optional<QList<ShLib::Note>> ShLib::readNotes(const QByteArray &body)
{
    const std::optional<QJsonArray> array = arrayBody(body);
    if (!array)
        return std::nullopt;
    QList<Note> notes;
    for (const QJsonValue &v : *array) {
        if (!v.isObject())
            continue;
        const QJsonObject obj = v.toObject();
        QString title = TdxJson::str(obj, "title");
        if (title.isEmpty())
            title = QStringLiteral("Untitled note");
        // Unlike a recording, a note without an id is kept, because choosing it opens the common
        // notes page and needs no id.
        notes.append(Note{TdxJson::str(obj, "id"), title});
    }
    return notes;
}

QString ShLib::agendaRec(const QString &meetingId, const QDateTime &start, const QDateTime &end) const
{
    if (meetingId.isEmpty())
        return {};
    // For a meeting from 10:00 to 11:00 the window runs from 08:00 to 13:00, both ends included.
    const QDateTime from = start.addSecs(-kAroundMeetingSec);
    const QDateTime to = end.addSecs(kAroundMeetingSec);
    QString best;
    qint64 bestDistance = -1;
    for (const Rec &rec : m_recs) {
        if (rec.meetingId != meetingId)
            continue;
        const std::optional<QDateTime> made = ShDates::parseIso(rec.createdAt);
        if (!made || *made < from || *made > to)
            continue;
        const qint64 distance = std::llabs(start.msecsTo(*made));
        // A negative bestDistance means nothing has been found yet. Distance counts both ways from
        // the start: a recording made at 09:55 beats one made at 10:10. On a tie the earlier entry
        // in the list stays.
        if (bestDistance < 0 || distance < bestDistance) {
            best = rec.id;
            bestDistance = distance;
        }
    }
    return best;
}

void ShLib::searchFocused()
{
    if (TdxShot::active() || !m_app.token())
        return;
    load(false);
    if (m_boards && !m_boards->loaded())
        m_boards->load();
    if (m_tasks && !m_tasks->loaded())
        ShMain::run([tasks = m_tasks] { tasks->load(); });
}

QString ShLib::dateLabel(const QString &createdAt, const QDateTime &now)
{
    const std::optional<QDateTime> made = ShDates::parseIso(createdAt);
    if (!made)
        return {};
    // Calendar days in local time are compared, not elapsed hours: at 00:10 a recording made at
    // 23:50 is already "Yesterday".
    const QDate day = made->toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(made->toLocalTime(), QStringLiteral("MMM d"));
}

void ShLib::appendSearch(const QString &query, QList<ShHomeModel::SearchHit> &hits) const
{
    // Every title contains the empty string, so an empty query would otherwise list everything.
    if (query.isEmpty())
        return;
    const QDateTime now = m_now();

    bool first = true;
    for (const Rec &rec : m_recs) {
        if (!matches(rec.topic, query))
            continue;
        ShHomeModel::SearchHit hit;
        hit.id = QStringLiteral("rec-") + rec.id;
        hit.title = rec.topic;
        hit.glyph = kRecGlyph;
        hit.group = QStringLiteral("RECORDINGS");
        hit.right = dateLabel(rec.createdAt, now);
        hit.recId = rec.id;
        // std::exchange hands over true for the first match only, so just that row carries the
        // section header.
        if (append(hits, std::move(hit), std::exchange(first, false), kRecCap))
            break;
    }

    first = true;
    int n = 0;
    for (const Note &note : m_notes) {
        if (!matches(note.title, query))
            continue;
        ShHomeModel::SearchHit hit;
        // Note ids may be empty or repeated, so a running number keeps the row ids distinct:
        // "note-0-" and "note-1-" for two notes without ids.
        hit.id = QStringLiteral("note-%1-").arg(n++) + note.id;
        hit.title = note.title;
        hit.glyph = kNoteGlyph;
        hit.group = QStringLiteral("NOTES");
        hit.right = QStringLiteral("Note");
        hit.url = notesUrl();
        if (append(hits, std::move(hit), std::exchange(first, false), kNoteCap))
            break;
    }

    first = true;
    const QList<Board> boards = m_boards ? m_boards->boards() : QList<Board>();
    for (const Board &board : boards) {
        if (board.trashed || !matches(board.title, query))
            continue;
        ShHomeModel::SearchHit hit;
        hit.id = QStringLiteral("wb-") + board.id;
        hit.title = board.title;
        hit.glyph = kBoardGlyph;
        hit.group = QStringLiteral("WHITEBOARDS");
        hit.right = QStringLiteral("Whiteboard");
        hit.wbId = board.id;
        if (append(hits, std::move(hit), std::exchange(first, false), kBoardCap))
            break;
    }

    first = true;
    const QList<Task> tasks = m_tasks ? m_tasks->tasks() : QList<Task>();
    for (const Task &task : tasks) {
        if (task.trashed || task.id.isEmpty() || !matches(task.title, query))
            continue;
        ShHomeModel::SearchHit hit;
        hit.id = QStringLiteral("task-") + task.id;
        hit.title = task.title;
        hit.glyph = kTaskGlyph;
        hit.group = QStringLiteral("TASKS");
        hit.right = task.done ? QStringLiteral("Completed") : QStringLiteral("Task");
        hit.url = QStringLiteral("task:") + task.id;
        if (append(hits, std::move(hit), std::exchange(first, false), kTaskCap))
            break;
    }
}

void ShLib::run(const ShHomeModel::SearchHit &hit)
{
    shared().open(hit);
}

void ShLib::openLater(int page, std::function<void()> work)
{
    m_home.navTo(page);
    // The page has to be on screen before the board or task can open on it.
    m_later(kPageDelay, [app = &m_app, home = &m_home, page, work = std::move(work)] {
        // The user may have gone to another page, or the home area may have become unusable,
        // during the delay; the work is then dropped.
        if (ShLive::homeUsable(*app) && home->page() == page)
            work();
    });
}

void ShLib::openRecording(const QString &recordingId)
{
    if (m_host && !recordingId.isEmpty())
        m_host->openRecording(recordingId);
}

// The first field that is filled decides, in the order recording, whiteboard, task, link, page.
// Tasks travel in the url field as "task:" plus the id, so they must be tested before ordinary
// links.
void ShLib::open(const ShHomeModel::SearchHit &hit)
{
    m_home.setSearchText(QString());
    if (!hit.recId.isEmpty()) {
        openRecording(hit.recId);
    } else if (!hit.wbId.isEmpty()) {
        openLater(ShHomeModel::kWhiteboards, [boards = m_boards, id = hit.wbId] {
            if (boards)
                boards->open(id, QString());
        });
    } else if (hit.url.startsWith(QLatin1String("task:"))) {
        // mid(5) cuts off the five characters of "task:", so "task:42" opens the task with id
        // "42".
        openLater(ShHomeModel::kTasks, [tasks = m_tasks, id = hit.url.mid(5)] {
            if (tasks)
                tasks->open(id);
        });
    } else if (!hit.url.isEmpty()) {
        ShSystem::open(m_workspace(), hit.url);
    } else {
        m_home.navTo(hit.page.value_or(ShHomeModel::kMeetings));
    }
}
