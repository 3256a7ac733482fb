// Saving the open board with versions and conflicts, loading the list, and board actions.
#include "PgWbStore.h"

#include "PgWb.h"

#include "PgApi.h"
#include "PgJ.h"
#include "PgShot.h"

#include <QPointer>
#include <QUrl>

#include <cmath>

namespace {

// Saves the open board, reads the board list and runs actions such as rename or trash, each as a
// coroutine around a service request. A save sends the whole board with its version, one request
// at a time; the operations made since the last accepted save wait in m_unsaved and are replayed
// over the server's board when the version is refused. Replies arrive later, so each is checked
// against the token, and where needed the board or sequence number, it was sent under before it
// changes any state. Timers started through arm bring delayed saves and retries.
const QStringList kFilters = {QStringLiteral("all"),    QStringLiteral("recent"),  QStringLiteral("mine"),
                              QStringLiteral("shared"), QStringLiteral("starred"), QStringLiteral("trash")};
// The position in the table is the value of m_listSort, as it is for kFilters and m_listFilter, so
// reordering entries changes what the page's choices ask for.
const QStringList kSorts = {QStringLiteral("modified_desc"), QStringLiteral("modified_asc"),
                            QStringLiteral("created_desc"), QStringLiteral("name_asc")};

// Characters such as & and = are escaped, so typed text cannot end its query parameter. The
// escaped form is plain ASCII, so Latin-1 loses nothing.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// An entry without an id is dropped, because list rows are matched by id everywhere else here.
std::optional<PgWbMeta> metaOf(const QJsonObject &o)
{
    PgWbMeta m;
    m.id = PgWbStore::str(o, QStringLiteral("id"));
    if (m.id.isEmpty())
        return std::nullopt;
    m.title = PgWbStore::str(o, QStringLiteral("title"));
    if (m.title.isEmpty())
        m.title = PgWbDoc::kUntitled;
    m.ownerId = PgWbStore::str(o, QStringLiteral("ownerId"));
    m.ownerName = PgWbStore::str(o, QStringLiteral("ownerName"));
    m.createdAt = PgWbStore::str(o, QStringLiteral("createdAt"));
    m.updatedAt = PgWbStore::str(o, QStringLiteral("updatedAt"));
    m.updatedByName = PgWbStore::str(o, QStringLiteral("updatedByName"));
    m.starred = PgJ::boolean(o, QStringLiteral("starred"), false);
    m.trashed = PgJ::boolean(o, QStringLiteral("trashed"), false);
    // Unlike the other flags, a missing value counts as true: the board is taken as the user's
    // own.
    m.mine = PgJ::boolean(o, QStringLiteral("mine"), true);
    m.shared = PgJ::boolean(o, QStringLiteral("shared"), false);
    m.thumb = PgWbStore::str(o, QStringLiteral("thumb"));
    return m;
}

} // namespace

// Starting a running timer begins its wait anew, so repeated calls push the work back instead of
// queueing it several times.
void PgWbStore::arm(bool save, int ms)
{
    (save ? m_saveWork : m_retryWork).start(ms);
}

// Can be called at any time: it decides itself whether a save is possible, needed, or must wait
// for the one under way.
void PgWbStore::saveNow()
{
    m_saveWork.stop();
    // The board must have been taken up under the token now in use; after a change of token it is
    // not sent.
    if (m_wb.id.isEmpty() || m_readOnly || m_meetingGuest || !m_boardGen || *m_boardGen != token())
        return;
    if (!m_dirty) {
        // Nothing is left to save, so an earlier saving or failed state is cleared from the
        // display.
        if (m_saveState != 0) {
            m_saveState = 0;
            publish();
        }
        return;
    }
    // Two saves in flight would carry the same version and one would conflict with the other. The
    // request is remembered, and saveDone then saves at once instead of after 1500 ms.
    if (m_saving) {
        m_again = true;
        return;
    }
    QJsonObject body{{QStringLiteral("title"), m_wb.title}, {QStringLiteral("version"), double(m_wb.version)}};
    const QJsonValue data = PgWb::parse(PgWb::toJson(m_wb));
    if (data.isObject())
        body.insert(QStringLiteral("data"), data);
    m_saving = true;
    m_again = false;
    m_saveState = 1;
    publish();
    // The number of unsaved operations is taken now, since more may be added during the request;
    // the id and load number tell saveDone whether the same board is still open.
    runSave(body, m_wb.id, token(), m_loadSeq, int(m_unsaved.size()));
}

// The parameters are copies because the coroutine outlives the call that started it, and the store
// itself may be gone when the reply comes.
QCoro::Task<> PgWbStore::runSave(QJsonObject body, QString id, QString tok, quint64 seq, int count)
{
    QPointer<PgWbStore> self(this);
    const ApiReply env = co_await PgApi::send(QStringLiteral("PUT"), QStringLiteral("/whiteboards/") + id, body);
    if (self)
        saveDone(env, id, tok, seq, count);
}

void PgWbStore::saveDone(const ApiReply &env, const QString &id, const QString &tok, quint64 seq, int count)
{
    // Cleared before any early return; otherwise a dropped reply would block all later saves.
    m_saving = false;
    if (token() != tok)
        return;
    // The reply is for a board no longer open, so its version must not touch the current one.
    // Changes to the current board may have been held back by that request, so their save is
    // scheduled here.
    if (m_wb.id != id || m_loadSeq != seq) {
        if (m_dirty && !m_wb.id.isEmpty())
            arm(true, 1500);
        return;
    }
    const QJsonObject obj = env.object();
    if (env.ok) {
        const double v = PgJ::num(obj, QStringLiteral("version"), -1);
        // A reply without a usable version counts as one step up. Converting a double too large
        // for 64 bits is undefined, so values from 1.8e19 up become the maximum.
        if (std::isfinite(v) && v >= 0)
            m_wb.version = v >= 1.8e19 ? std::numeric_limits<quint64>::max() : quint64(v);
        else
            ++m_wb.version;
        // Drops just the operations the request carried: with 3 sent and 5 now in the list, the
        // last 2 stay and keep the board dirty. The minimum covers a list that has become shorter
        // meanwhile.
        m_unsaved.remove(0, std::min<qsizetype>(count, m_unsaved.size()));
        m_conflicts = 0;
        m_retryWork.stop();
        m_dirty = !m_unsaved.isEmpty();
        m_saveState = 0;
        const QString updatedAt = str(obj, QStringLiteral("updatedAt"));
        // The row in the list follows the save without another list request.
        for (PgWbMeta &m : m_wbList) {
            if (m.id != id)
                continue;
            m.title = m_wb.title;
            if (!updatedAt.isEmpty())
                m.updatedAt = updatedAt;
        }
        publish();
        if (m_dirty) {
            if (m_again)
                saveNow();
            else
                arm(true, 1500);
        }
        return;
    }
    // The server holds another version. Its board comes with the reply, and the local operations
    // are replayed on top of it.
    if (env.status == 409) {
        PgWbDoc server;
        const QString text = dataText(obj);
        // Without a readable board and version there is nothing to replay onto, so the local state
        // stays and the save is tried again in 10 seconds.
        const bool read = !text.isEmpty() && PgWb::fromJson(text, server);
        const double v = PgJ::num(obj, QStringLiteral("version"), -1);
        if (!read || !std::isfinite(v) || v < 0) {
            m_saveState = 2;
            publish();
            arm(false, 10000);
            return;
        }
        // Each conflict leads to an immediate new save, which could go on without end on a busy
        // board. Three in a row are resolved; the fourth waits 10 seconds and starts the count
        // again.
        if (++m_conflicts > 3) {
            m_conflicts = 0;
            m_saveState = 2;
            publish();
            arm(false, 10000);
            return;
        }
        server.id = id;
        server.version = v >= 1.8e19 ? std::numeric_limits<quint64>::max() : quint64(v);
        // Replaying on a copy keeps the server's board intact in case an operation no longer
        // applies.
        PgWbDoc rebased = server;
        bool complete = true;
        for (const PgWbOp::Op &op : std::as_const(m_unsaved)) {
            if (!PgWbOp::apply(rebased, op)) {
                complete = false;
                break;
            }
        }
        if (complete) {
            m_wb = rebased;
            // The operations stay in the list, as the server has none of them yet; the next save
            // carries the rebased board under the server's version.
            m_dirty = !m_unsaved.isEmpty();
        } else {
            // One failed operation gives up all local ones, even those that did apply. The undo
            // history goes too, because its steps were recorded against the board being replaced.
            m_wb = server;
            m_unsaved.clear();
            m_history.clear();
            m_dirty = false;
            toastPage(QStringLiteral("Someone else changed this whiteboard at the same time. The latest version was "
                                     "loaded; some of your recent changes could not be kept."),
                      false);
        }
        // The new board may lack elements that were selected.
        pruneSel();
        m_saveState = 0;
        canvasRedraw();
        publish();
        if (m_broadcastBoard)
            m_broadcastBoard();
        // m_saving is already false, so this sends at once rather than setting m_again.
        if (m_dirty)
            saveNow();
        return;
    }
    m_saveState = 2;
    const int s = env.status;
    // No reply, a timeout, throttling or a server error may pass by itself, so the same changes
    // are tried again.
    if (s == 0 || s == 408 || s == 429 || s >= 500) {
        arm(false, 10000);
    } else if (s == 413) {
        // No retry is armed, since the same content would be refused again.
        toastPage(QStringLiteral("This whiteboard is too large to save (5 MB limit). Remove some content to keep "
                                 "saving."),
                  false);
    } else if (s == 403 || s == 404) {
        // Read-only makes saveNow return early, which stops further attempts.
        m_readOnly = true;
        toastPage(QStringLiteral("You no longer have permission to edit this whiteboard. Your latest changes were not "
                                 "saved."),
                  false);
    } else if (s != 401) {
        // Status 401 gets neither a message nor a retry here; other refusals get both.
        toastPage(PgApi::errorMessage(env.text(), QStringLiteral("Your changes could not be saved.")), false);
        arm(false, 10000);
    }
    publish();
}

void PgWbStore::listLoad()
{
    // Keeps the value usable as an index into kFilters.
    const int filter = std::clamp(m_listFilter, 0, 5);
    // In this mode the list comes from PgShot and no request is made. Filter 5 then gives an empty
    // list, and filter 1 shows the same boards as filter 0.
    if (PgShot::on()) {
        m_wbList.clear();
        for (const QJsonObject &o : PgShot::whiteboards()) {
            auto m = metaOf(o);
            if (!m || filter == 5 || (filter == 2 && !m->mine) || (filter == 3 && !m->shared) ||
                (filter == 4 && !m->starred))
                continue;
            m_wbList.append(*m);
        }
        m_listLoaded = true;
        m_listLoadAsked = false;
        publish();
        return;
    }
    // Raising the number makes replies to earlier list requests stale, so a slow answer for an old
    // filter cannot replace a newer one.
    const quint64 seq = ++m_listSeq;
    QString path = QStringLiteral("/whiteboards?filter=") + kFilters[filter] + QStringLiteral("&sort=") +
                   kSorts[std::clamp(m_listSort, 0, 3)];
    if (!m_listQuery.isEmpty())
        path += QStringLiteral("&q=") + encoded(m_listQuery);
    if (!m_listOwner.isEmpty())
        path += QStringLiteral("&owner=") + encoded(m_listOwner);
    runList(path, seq, token());
}

QCoro::Task<> PgWbStore::runList(QString path, quint64 seq, QString tok)
{
    QPointer<PgWbStore> self(this);
    const ApiReply env = co_await PgApi::send(QStringLiteral("GET"), path);
    // The pointer is tested first, because token() and m_listSeq belong to the store.
    if (!self || token() != tok || m_listSeq != seq)
        co_return;
    // A failed reply yields a value that is not an array, so the list already shown stays in
    // place.
    const QJsonValue body = env.ok ? env.json() : QJsonValue();
    if (body.isArray()) {
        QList<PgWbMeta> list;
        for (const QJsonValue &v : body.toArray()) {
            if (!v.isObject())
                continue;
            if (auto m = metaOf(v.toObject()))
                list.append(*m);
        }
        m_wbList = list;
        m_listLoaded = true;
        m_listLoadAsked = false;
    } else if (env.status == 0) {
        toastPage(QStringLiteral("You're offline. Whiteboards will load when you're back online."), false);
    } else if (env.status != 401) {
        toastPage(PgApi::errorMessage(env.text(), QStringLiteral("Your whiteboards could not be loaded.")), false);
    }
    publish();
}

// Unknown actions are ignored. A rename arrives as one string with the new title after the colon.
void PgWbStore::action(const QString &id, const QString &what)
{
    if (id.isEmpty() || what.isEmpty())
        return;
    const bool isOpen = m_open && m_wb.id == id;
    if (what.startsWith(QLatin1String("rename:"))) {
        // Skips the seven characters of the prefix: "rename: Plan " gives "Plan".
        QString title = what.mid(7).trimmed();
        if (title.isEmpty())
            title = PgWbDoc::kUntitled;
        // An open, editable board takes its title as an operation, so it travels with the board's
        // own save instead of a second request competing over the version.
        if (isOpen && !m_readOnly) {
            localOp(PgWbOp::Title{title});
            return;
        }
        // The row shows the new title before the request is answered; the list read at the end of
        // runAction corrects it if the rename failed.
        for (PgWbMeta &m : m_wbList) {
            if (m.id == id)
                m.title = title;
        }
        publish();
        runAction(id, QStringLiteral("rename"), title, isOpen, token());
        return;
    }
    static const QStringList kActions = {QStringLiteral("star"),   QStringLiteral("unstar"),
                                         QStringLiteral("trash"),  QStringLiteral("restore"),
                                         QStringLiteral("delete"), QStringLiteral("duplicate")};
    // The word may become part of the request path, so just the listed ones get through.
    if (!kActions.contains(what))
        return;
    // The duplicate request carries no content, so unsaved changes are sent off first.
    if (what == QLatin1String("duplicate") && isOpen && m_dirty)
        saveNow();
    runAction(id, what, QString(), isOpen, token());
}

// wasOpen records whether the board was open when the action was asked for; it is compared with
// the present state after the reply, as the user may have moved on.
QCoro::Task<> PgWbStore::runAction(QString id, QString what, QString title, bool wasOpen, QString tok)
{
    QPointer<PgWbStore> self(this);
    const QString path = QStringLiteral("/whiteboards/") + id;
    ApiReply env;
    QString fallback;
    if (what == QLatin1String("rename")) {
        fallback = QStringLiteral("The whiteboard could not be renamed.");
        // A rename must name the board's current version, which the list rows do not hold, so it
        // is read first. If that read fails, its reply is reported like a failed rename.
        env = co_await PgApi::send(QStringLiteral("GET"), path);
        if (!self)
            co_return;
        if (env.ok && !env.object().isEmpty()) {
            const QJsonObject body{{QStringLiteral("title"), title},
                                   {QStringLiteral("version"), PgJ::num(env.object(), QStringLiteral("version"), 1)}};
            env = co_await PgApi::send(QStringLiteral("PUT"), path, body);
        }
    } else {
        const QJsonObject empty;
        if (what == QLatin1String("star")) {
            fallback = QStringLiteral("The whiteboard could not be starred.");
            env = co_await PgApi::send(QStringLiteral("POST"), path + QStringLiteral("/star"), empty);
        } else if (what == QLatin1String("unstar")) {
            fallback = QStringLiteral("The whiteboard could not be removed from Starred.");
            env = co_await PgApi::send(QStringLiteral("DELETE"), path + QStringLiteral("/star"));
        } else if (what == QLatin1String("delete")) {
            fallback = QStringLiteral("The whiteboard could not be deleted.");
            env = co_await PgApi::send(QStringLiteral("DELETE"), path);
        } else {
            fallback = what == QLatin1String("trash") ? QStringLiteral("The whiteboard could not be moved to Trash.")
                       : what == QLatin1String("restore") ? QStringLiteral("The whiteboard could not be restored.")
                                                          : QStringLiteral("The whiteboard could not be duplicated.");
            env = co_await PgApi::send(QStringLiteral("POST"), path + QLatin1Char('/') + what, empty);
        }
    }
    if (!self || token() != tok)
        co_return;
    if (env.ok) {
        if (what == QLatin1String("star") || what == QLatin1String("unstar")) {
            for (PgWbMeta &m : m_wbList) {
                if (m.id == id)
                    m.starred = what == QLatin1String("star");
            }
        } else if ((what == QLatin1String("trash") || what == QLatin1String("delete")) && wasOpen && m_open &&
                   m_wb.id == id) {
            // With nothing dirty left, a save asked for during closing returns at once and does
            // not send a board just trashed or deleted.
            m_unsaved.clear();
            m_dirty = false;
            m_saveState = 0;
            closeEditor();
        } else if (what == QLatin1String("rename") && wasOpen && m_wb.id == id) {
            // Takes over the version the rename produced; with the old one the next save would end
            // in a conflict.
            const double v = PgJ::num(env.object(), QStringLiteral("version"), -1);
            if (v >= 0)
                m_wb.version = quint64(v);
        }
        const QString done = what == QLatin1String("trash")       ? QStringLiteral("Moved to Trash")
                             : what == QLatin1String("restore")   ? QStringLiteral("Whiteboard restored")
                             : what == QLatin1String("delete")    ? QStringLiteral("Whiteboard deleted permanently")
                             : what == QLatin1String("duplicate") ? QStringLiteral("Whiteboard duplicated")
                                                                  : QString();
        toastPage(done, true);
    } else if (env.status == 0) {
        toastPage(QStringLiteral("You're offline. Please try again when you're back online."), false);
    } else if (env.status != 401) {
        toastPage(PgApi::errorMessage(env.text(), fallback), false);
    }
    // Runs after failures too: it brings in duplicates, drops removed rows and puts back a title
    // shown too early.
    listLoad();
}
