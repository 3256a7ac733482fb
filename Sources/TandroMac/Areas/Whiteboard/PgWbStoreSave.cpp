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

const QStringList kFilters = {QStringLiteral("all"),    QStringLiteral("recent"),  QStringLiteral("mine"),
                              QStringLiteral("shared"), QStringLiteral("starred"), QStringLiteral("trash")};
const QStringList kSorts = {QStringLiteral("modified_desc"), QStringLiteral("modified_asc"),
                            QStringLiteral("created_desc"), QStringLiteral("name_asc")};

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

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
    m.mine = PgJ::boolean(o, QStringLiteral("mine"), true);
    m.shared = PgJ::boolean(o, QStringLiteral("shared"), false);
    m.thumb = PgWbStore::str(o, QStringLiteral("thumb"));
    return m;
}

} // namespace

void PgWbStore::arm(bool save, int ms)
{
    (save ? m_saveWork : m_retryWork).start(ms);
}

void PgWbStore::saveNow()
{
    m_saveWork.stop();
    if (wb.id.isEmpty() || readOnly || meetingGuest || !boardGen || *boardGen != token())
        return;
    if (!dirty) {
        if (saveState != 0) {
            saveState = 0;
            publish();
        }
        return;
    }
    if (saving) {
        again = true;
        return;
    }
    QJsonObject body{{QStringLiteral("title"), wb.title}, {QStringLiteral("version"), double(wb.version)}};
    const QJsonValue data = PgWb::parse(PgWb::toJson(wb));
    if (data.isObject())
        body.insert(QStringLiteral("data"), data);
    saving = true;
    again = false;
    saveState = 1;
    publish();
    runSave(body, wb.id, token(), loadSeq, int(unsaved.size()));
}

QCoro::Task<> PgWbStore::runSave(QJsonObject body, QString id, QString tok, quint64 seq, int count)
{
    QPointer<PgWbStore> self(this);
    const ApiReply env = co_await PgApi::send(QStringLiteral("PUT"), QStringLiteral("/whiteboards/") + id, body);
    if (self)
        saveDone(env, id, tok, seq, count);
}

void PgWbStore::saveDone(const ApiReply &env, const QString &id, const QString &tok, quint64 seq, int count)
{
    saving = false;
    if (token() != tok)
        return;
    if (wb.id != id || loadSeq != seq) {
        if (dirty && !wb.id.isEmpty())
            arm(true, 1500);
        return;
    }
    const QJsonObject obj = env.object();
    if (env.ok) {
        const double v = PgJ::num(obj, QStringLiteral("version"), -1);
        if (std::isfinite(v) && v >= 0)
            wb.version = v >= 1.8e19 ? std::numeric_limits<quint64>::max() : quint64(v);
        else
            ++wb.version;
        unsaved.remove(0, std::min<qsizetype>(count, unsaved.size()));
        conflicts = 0;
        m_retryWork.stop();
        dirty = !unsaved.isEmpty();
        saveState = 0;
        const QString updatedAt = str(obj, QStringLiteral("updatedAt"));
        for (PgWbMeta &m : wbList) {
            if (m.id != id)
                continue;
            m.title = wb.title;
            if (!updatedAt.isEmpty())
                m.updatedAt = updatedAt;
        }
        publish();
        if (dirty) {
            if (again)
                saveNow();
            else
                arm(true, 1500);
        }
        return;
    }
    if (env.status == 409) {
        PgWbDoc server;
        const QString text = dataText(obj);
        const bool read = !text.isEmpty() && PgWb::fromJson(text, server);
        const double v = PgJ::num(obj, QStringLiteral("version"), -1);
        if (!read || !std::isfinite(v) || v < 0) {
            saveState = 2;
            publish();
            arm(false, 10000);
            return;
        }
        if (++conflicts > 3) {
            conflicts = 0;
            saveState = 2;
            publish();
            arm(false, 10000);
            return;
        }
        server.id = id;
        server.version = v >= 1.8e19 ? std::numeric_limits<quint64>::max() : quint64(v);
        PgWbDoc rebased = server;
        bool complete = true;
        for (const PgWbOp::Op &op : std::as_const(unsaved)) {
            if (!PgWbOp::apply(rebased, op)) {
                complete = false;
                break;
            }
        }
        if (complete) {
            wb = rebased;
            dirty = !unsaved.isEmpty();
        } else {
            wb = server;
            unsaved.clear();
            history.clear();
            dirty = false;
            toastPage(QStringLiteral("Someone else changed this whiteboard at the same time. The latest version was "
                                     "loaded; some of your recent changes could not be kept."),
                      false);
        }
        pruneSel();
        saveState = 0;
        canvasRedraw();
        publish();
        if (broadcastBoard)
            broadcastBoard();
        if (dirty)
            saveNow();
        return;
    }
    saveState = 2;
    const int s = env.status;
    if (s == 0 || s == 408 || s == 429 || s >= 500) {
        arm(false, 10000);
    } else if (s == 413) {
        toastPage(QStringLiteral("This whiteboard is too large to save (5 MB limit). Remove some content to keep "
                                 "saving."),
                  false);
    } else if (s == 403 || s == 404) {
        readOnly = true;
        toastPage(QStringLiteral("You no longer have permission to edit this whiteboard. Your latest changes were not "
                                 "saved."),
                  false);
    } else if (s != 401) {
        toastPage(PgApi::errorMessage(env.text(), QStringLiteral("Your changes could not be saved.")), false);
        arm(false, 10000);
    }
    publish();
}

void PgWbStore::listLoad()
{
    const int filter = std::clamp(listFilter, 0, 5);
    if (PgShot::on()) {
        wbList.clear();
        for (const QJsonObject &o : PgShot::whiteboards()) {
            auto m = metaOf(o);
            if (!m || filter == 5 || (filter == 2 && !m->mine) || (filter == 3 && !m->shared) ||
                (filter == 4 && !m->starred))
                continue;
            wbList.append(*m);
        }
        listLoaded = true;
        listLoadAsked = false;
        publish();
        return;
    }
    const quint64 seq = ++listSeq;
    QString path = QStringLiteral("/whiteboards?filter=") + kFilters[filter] + QStringLiteral("&sort=") +
                   kSorts[std::clamp(listSort, 0, 3)];
    if (!listQuery.isEmpty())
        path += QStringLiteral("&q=") + encoded(listQuery);
    if (!listOwner.isEmpty())
        path += QStringLiteral("&owner=") + encoded(listOwner);
    runList(path, seq, token());
}

QCoro::Task<> PgWbStore::runList(QString path, quint64 seq, QString tok)
{
    QPointer<PgWbStore> self(this);
    const ApiReply env = co_await PgApi::send(QStringLiteral("GET"), path);
    if (!self || token() != tok || listSeq != seq)
        co_return;
    const QJsonValue body = env.ok ? env.json() : QJsonValue();
    if (body.isArray()) {
        QList<PgWbMeta> list;
        for (const QJsonValue &v : body.toArray()) {
            if (!v.isObject())
                continue;
            if (auto m = metaOf(v.toObject()))
                list.append(*m);
        }
        wbList = list;
        listLoaded = true;
        listLoadAsked = false;
    } else if (env.status == 0) {
        toastPage(QStringLiteral("You're offline. Whiteboards will load when you're back online."), false);
    } else if (env.status != 401) {
        toastPage(PgApi::errorMessage(env.text(), QStringLiteral("Your whiteboards could not be loaded.")), false);
    }
    publish();
}

void PgWbStore::action(const QString &id, const QString &what)
{
    if (id.isEmpty() || what.isEmpty())
        return;
    const bool isOpen = open && wb.id == id;
    if (what.startsWith(QLatin1String("rename:"))) {
        QString title = what.mid(7).trimmed();
        if (title.isEmpty())
            title = PgWbDoc::kUntitled;
        if (isOpen && !readOnly) {
            localOp(PgWbOp::Title{title});
            return;
        }
        for (PgWbMeta &m : wbList) {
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
    if (!kActions.contains(what))
        return;
    if (what == QLatin1String("duplicate") && isOpen && dirty)
        saveNow();
    runAction(id, what, QString(), isOpen, token());
}

QCoro::Task<> PgWbStore::runAction(QString id, QString what, QString title, bool wasOpen, QString tok)
{
    QPointer<PgWbStore> self(this);
    const QString path = QStringLiteral("/whiteboards/") + id;
    ApiReply env;
    QString fallback;
    if (what == QLatin1String("rename")) {
        fallback = QStringLiteral("The whiteboard could not be renamed.");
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
            for (PgWbMeta &m : wbList) {
                if (m.id == id)
                    m.starred = what == QLatin1String("star");
            }
        } else if ((what == QLatin1String("trash") || what == QLatin1String("delete")) && wasOpen && open &&
                   wb.id == id) {
            unsaved.clear();
            dirty = false;
            saveState = 0;
            closeEditor();
        } else if (what == QLatin1String("rename") && wasOpen && wb.id == id) {
            const double v = PgJ::num(env.object(), QStringLiteral("version"), -1);
            if (v >= 0)
                wb.version = quint64(v);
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
    listLoad();
}
