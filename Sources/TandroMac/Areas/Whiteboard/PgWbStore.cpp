// The store's state and the life of the open board: opening, creating, adopting, local and
// remote operations, undo and redo, and the message lines.
#include "PgWbStore.h"

#include "PgWb.h"
#include "PgWbTemplates.h"

#include "AppState.h"
#include "PgApi.h"
#include "PgJ.h"
#include "PgShot.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QPointer>

#include "TdxAwait.h"

#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace {

quint64 versionOf(const QJsonObject &o)
{
    const double v = PgJ::num(o, QStringLiteral("version"), 1);
    if (!std::isfinite(v) || v <= 0)
        return 0;
    return v >= 1.8e19 ? std::numeric_limits<quint64>::max() : quint64(v);
}

} // namespace

PgWbStore::PgWbStore(QObject *parent)
    : QObject(parent)
{
    nowMs = [] {
        return double(QDateTime::currentMSecsSinceEpoch());
    };
    for (QTimer *t : {&m_saveWork, &m_retryWork, &m_pageToastWork, &m_listToastWork, &m_editorToastWork})
        t->setSingleShot(true);
    connect(&m_saveWork, &QTimer::timeout, this, &PgWbStore::saveNow);
    connect(&m_retryWork, &QTimer::timeout, this, &PgWbStore::saveNow);
    connect(&m_pageToastWork, &QTimer::timeout, this, [this] {
        pageToast.clear();
        publish();
    });
    connect(&m_listToastWork, &QTimer::timeout, this, [this] {
        listToast.clear();
        publish();
    });
    connect(&m_editorToastWork, &QTimer::timeout, this, [this] {
        editorToast.clear();
        publish();
    });
}

PgWbStore &PgWbStore::shared()
{
    static PgWbStore *store = new PgWbStore;
    return *store;
}

QString PgWbStore::token() const
{
    return AppState::shared().token().value_or(QString());
}

QString PgWbStore::userId() const
{
    const auto &user = AppState::shared().user();
    if (user)
        return user->id;
    return PgShot::on() ? QStringLiteral("sample-user") : QString();
}

QString PgWbStore::meName() const
{
    const auto &user = AppState::shared().user();
    if (user)
        return user->name.isEmpty() ? user->email : user->name;
    return PgShot::on() ? QStringLiteral("Sam Sample") : QString();
}

QString PgWbStore::str(const QJsonObject &d, const QString &key)
{
    const QJsonValue v = d.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::asprintf("%.0f", v.toDouble());
    return {};
}

QString PgWbStore::dataText(const QJsonObject &d)
{
    const QJsonValue v = d.value(QStringLiteral("data"));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isString())
        return v.toString();
    return {};
}

void PgWbStore::toastPage(const QString &text, bool ok)
{
    if (text.isEmpty())
        return;
    pageToast = text;
    pageToastOk = ok;
    publish();
    m_pageToastWork.start(ok ? 2500 : 4000);
}

void PgWbStore::toastList(const QString &text)
{
    listToast = text;
    publish();
    m_listToastWork.start(2200);
}

void PgWbStore::toastEditor(const QString &text)
{
    editorToast = text;
    publish();
    m_editorToastWork.start(2200);
}

void PgWbStore::canvasRedraw()
{
    if (surface)
        surface->wbRedraw();
}

void PgWbStore::cancelTimers()
{
    m_saveWork.stop();
    m_retryWork.stop();
}

void PgWbStore::openEditor(const QString &id, const QString &templ)
{
    if (createPending && !id.isEmpty() && open) {
        createPending = false;
        canvasRedraw();
        publish();
        return;
    }
    createPending = false;
    editorToast.clear();
    open = true;
    publish();
    if (!id.isEmpty()) {
        load(id);
        return;
    }
    createPending = true;
    create(templ.isEmpty() ? QStringLiteral("blank") : templ);
}

void PgWbStore::load(const QString &id)
{
    if (id.isEmpty())
        return;
    if (dirty && !wb.id.isEmpty())
        saveNow();
    const quint64 seq = ++loadSeq;
    wb = PgWbDoc{};
    history.clear();
    sel.clear();
    dirty = false;
    saveState = 0;
    readOnly = false;
    ownerId.clear();
    ownerName.clear();
    unsaved.clear();
    pending.clear();
    loading = true;
    if (open)
        canvasRedraw();
    runLoad(id, seq, token());
}

QCoro::Task<> PgWbStore::runLoad(QString id, quint64 seq, QString tok)
{
    QPointer<PgWbStore> self(this);
    // The GET should see a save that is on its way.
    for (int i = 0; i < 50 && self && self->saving; ++i)
        co_await TdxAwait::after(100ms);
    if (!self || self->loadSeq != seq)
        co_return;
    const ApiReply env = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/whiteboards/") + id);
    if (!self || self->loadSeq != seq)
        co_return;
    loading = false;
    if (token() != tok || !open) {
        pending.clear();
        co_return;
    }
    const QJsonObject obj = env.ok ? env.object() : QJsonObject{};
    if (obj.isEmpty()) {
        loadFailed(env);
        co_return;
    }
    PgWbDoc doc;
    const QString data = dataText(obj);
    if (!data.isEmpty())
        PgWb::fromJson(data, doc);
    doc.id = id;
    doc.version = versionOf(obj);
    if (const QString t = str(obj, QStringLiteral("title")); !t.isEmpty())
        doc.title = t;
    role = str(obj, QStringLiteral("role"));
    ownerId = str(obj, QStringLiteral("ownerId"));
    ownerName = str(obj, QStringLiteral("ownerName"));
    boardGen = token();
    unsaved.clear();
    again = false;
    conflicts = 0;
    cancelTimers();
    QList<PgWbOp::Op> kept;
    if (role == QLatin1String("viewer") || PgJ::boolean(obj, QStringLiteral("trashed"), false)) {
        readOnly = true;
    } else {
        readOnly = false;
        if (!pending.isEmpty())
            kept = PgWbOp::replay(doc, pending);
    }
    pending.clear();
    wb = doc;
    sel.clear();
    dirty = false;
    saveState = 0;
    if (kept.isEmpty()) {
        history.clear();
    } else {
        unsaved = kept;
        dirty = true;
        arm(true, 1500);
    }
    // A board opens framed clear of the editor's chrome, not at the last board's zoom and pan.
    zoomFit();
    canvasRedraw();
    setTool(tool);
    publish();
}

void PgWbStore::loadFailed(const ApiReply &env)
{
    pending.clear();
    if (env.status == 403 || env.status == 404)
        toastPage(QStringLiteral("This whiteboard doesn't exist or you don't have access to it."), false);
    else if (env.status == 0)
        toastPage(QStringLiteral("You're offline. This whiteboard can't be opened right now."), false);
    else if (env.status != 401)
        toastPage(PgApi::errorMessage(env.text(), QStringLiteral("This whiteboard could not be opened.")), false);
    closeEditor();
}

void PgWbStore::create(const QString &templ)
{
    const QString tok = token();
    PgWbDoc doc = PgWbTemplates::make(templ.isEmpty() ? QStringLiteral("blank") : templ);
    if (doc.title.isEmpty())
        doc.title = PgWbDoc::kUntitled;
    if (dirty && !wb.id.isEmpty())
        saveNow();
    const quint64 seq = ++loadSeq;
    cancelTimers();
    unsaved.clear();
    pending.clear();
    again = false;
    conflicts = 0;
    role = QStringLiteral("owner");
    ownerId = userId();
    ownerName = meName();
    loading = true;
    wb = PgWbDoc{QString(), doc.title, doc.elements, doc.background, 0};
    history.clear();
    sel.clear();
    dirty = false;
    saveState = 0;
    readOnly = false;
    if (open) {
        zoomFit();
        canvasRedraw();
        publish();
    }
    QJsonObject body{{QStringLiteral("title"), wb.title}};
    const QJsonValue data = PgWb::parse(PgWb::toJson(wb));
    if (data.isObject())
        body.insert(QStringLiteral("data"), data);
    runCreate(body, seq, tok);
}

QCoro::Task<> PgWbStore::runCreate(QJsonObject body, quint64 seq, QString tok)
{
    QPointer<PgWbStore> self(this);
    const ApiReply env = co_await PgApi::send(QStringLiteral("POST"), QStringLiteral("/whiteboards"), body);
    if (!self)
        co_return;
    if (loadSeq != seq) {
        listLoaded = false;
        co_return;
    }
    loading = false;
    if (token() != tok) {
        pending.clear();
        co_return;
    }
    const QJsonObject obj = env.ok ? env.object() : QJsonObject{};
    const QString id = str(obj, QStringLiteral("id"));
    if (id.isEmpty()) {
        if (env.status == 0)
            toastPage(QStringLiteral("You're offline. A new whiteboard can't be created right now."), false);
        else if (env.status != 401)
            toastPage(PgApi::errorMessage(env.text(), QStringLiteral("The whiteboard could not be created.")), false);
        pending.clear();
        if (open && wb.id.isEmpty())
            closeEditor();
        co_return;
    }
    listLoaded = false;
    wb.id = id;
    wb.version = versionOf(obj);
    boardGen = token();
    unsaved = pending;
    pending.clear();
    if (!unsaved.isEmpty()) {
        dirty = true;
        if (open)
            arm(true, 1500);
        else
            saveNow();
    }
    if (open)
        openEditor(id, QString());
}

void PgWbStore::closeEditor()
{
    commitEdit();
    if (dirty && !readOnly)
        saveNow();
    open = false;
    createPending = false;
    previewOn = false;
    tlMode = 0;
    publish();
    listLoad();
}

void PgWbStore::adopt(const PgWbDoc &doc, bool ro, const QString &r)
{
    wb = doc;
    history.clear();
    sel.clear();
    dirty = false;
    saveState = 0;
    readOnly = ro;
    role = r;
    ownerId.clear();
    ownerName.clear();
    unsaved.clear();
    pending.clear();
    loading = false;
    boardGen = token();
    cancelTimers();
}

void PgWbStore::localOp(const PgWbOp::Op &op)
{
    if (readOnly)
        return;
    PgWbDoc copy = wb;
    if (!PgWbOp::apply(copy, op))
        return;
    history.push(wb, op);
    const bool titled = copy.title != wb.title;
    wb = std::move(copy);
    canvasRedraw();
    if (titled) {
        for (PgWbMeta &m : wbList) {
            if (m.id == wb.id)
                m.title = wb.title;
        }
    }
    publish();
    queueAndBroadcast(op);
}

void PgWbStore::queueAndBroadcast(const PgWbOp::Op &op)
{
    if (!wb.id.isEmpty()) {
        unsaved.append(op);
        dirty = true;
        arm(true, 1500);
    } else if (loading) {
        pending.append(op);
    }
    if (broadcast)
        broadcast(op);
}

void PgWbStore::remoteOp(const PgWbOp::Op &op)
{
    const QString title = wb.title;
    if (!PgWbOp::apply(wb, op))
        return;
    pruneSel();
    canvasRedraw();
    if (wb.title != title)
        publish();
    if (!readOnly && !wb.id.isEmpty() && role == QLatin1String("owner")) {
        unsaved.append(op);
        dirty = true;
        arm(true, 1500);
    }
}

void PgWbStore::undo()
{
    if (readOnly)
        return;
    const auto inverse = history.undo(wb);
    if (!inverse)
        return;
    canvasRedraw();
    publish();
    queueAndBroadcast(*inverse);
}

void PgWbStore::redo()
{
    if (readOnly)
        return;
    const auto op = history.redo(wb);
    if (!op)
        return;
    canvasRedraw();
    publish();
    queueAndBroadcast(*op);
}
