// The store's state and the life of the open board: opening, creating, adopting, local and
// remote operations, undo and redo, and the message lines.
#include "PgWbStore.h"

#include "PgWb.h"
#include "PgWbTemplates.h"

#include "AppState.h"
#include "Pasteboard.h"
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

// Turns the JSON number into an unsigned version: 3.7 gives 3, while zero, negative and non-finite
// values give 0. From 1.8e19 up it returns the largest quint64, because converting a double of
// 2^64 (about 1.845e19) or more is undefined.
quint64 versionOf(const QJsonObject &o)
{
    const double v = PgJ::num(o, QStringLiteral("version"), 1);
    if (!std::isfinite(v) || v <= 0)
        return 0;
    return v >= 1.8e19 ? std::numeric_limits<quint64>::max() : quint64(v);
}

} // namespace

// Built this way the store has no pasteboard, and copy() returns false.
PgWbStore::PgWbStore(AppState &app, QObject *parent)
    : PgWbStore(app, nullptr, parent)
{
}

PgWbStore::PgWbStore(AppState &app, Pasteboard &(*pasteboard)(), QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_pasteboard(pasteboard)
{
    m_nowMs = [] {
        return double(QDateTime::currentMSecsSinceEpoch());
    };
    // Single-shot timers restart when started again, so a new message gets its full time even if
    // an earlier one was about to be cleared.
    for (QTimer *t : {&m_saveWork, &m_retryWork, &m_pageToastWork, &m_listToastWork, &m_editorToastWork})
        t->setSingleShot(true);
    connect(&m_saveWork, &QTimer::timeout, this, &PgWbStore::saveNow);
    connect(&m_retryWork, &QTimer::timeout, this, &PgWbStore::saveNow);
    connect(&m_pageToastWork, &QTimer::timeout, this, [this] {
        m_pageToast.clear();
        publish();
    });
    connect(&m_listToastWork, &QTimer::timeout, this, [this] {
        m_listToast.clear();
        publish();
    });
    connect(&m_editorToastWork, &QTimer::timeout, this, [this] {
        m_editorToast.clear();
        publish();
    });
}

PgWbStore &PgWbStore::shared()
{
    // Held by pointer and never deleted, so the store stays valid while other statics are
    // destroyed at exit.
    static PgWbStore *store = new PgWbStore(AppState::shared(), &Pasteboard::shared);
    return *store;
}

PgWbStore *PgWbStore::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine could take ownership and delete the instance that shared() goes
    // on handing out.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

bool PgWbStore::copy(const QString &text)
{
    if (!m_pasteboard)
        return false;
    m_pasteboard().setText(text);
    return true;
}

QString PgWbStore::token() const
{
    return m_app.token().value_or(QString());
}

QString PgWbStore::userId() const
{
    const auto &user = m_app.user();
    if (user)
        return user->id;
    return PgShot::on() ? QStringLiteral("sample-user") : QString();
}

QString PgWbStore::meName() const
{
    const auto &user = m_app.user();
    if (user)
        return user->name.isEmpty() ? user->email : user->name;
    return PgShot::on() ? QStringLiteral("Sam Sample") : QString();
}

QString PgWbStore::str(const QJsonObject &d, const QString &key)
{
    const QJsonValue v = d.value(key);
    if (v.isString())
        return v.toString();
    // Ids may arrive as numbers: 42 becomes "42", with no decimals or exponent. Null, booleans,
    // arrays and objects give an empty string.
    if (v.isDouble())
        return QString::asprintf("%.0f", v.toDouble());
    return {};
}

// The board's content may be nested as an object or sent as a string that already holds JSON. Both
// come out as text, so runLoad() has one way to parse it.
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
    m_pageToast = text;
    m_pageToastOk = ok;
    publish();
    m_pageToastWork.start(ok ? 2500 : 4000);
}

void PgWbStore::toastList(const QString &text)
{
    m_listToast = text;
    publish();
    m_listToastWork.start(2200);
}

void PgWbStore::toastEditor(const QString &text)
{
    m_editorToast = text;
    publish();
    m_editorToastWork.start(2200);
}

void PgWbStore::canvasRedraw()
{
    if (m_surface)
        m_surface->wbRedraw();
}

// Stops the two timers that lead to saveNow(); the message timers run on.
void PgWbStore::cancelTimers()
{
    m_saveWork.stop();
    m_retryWork.stop();
}

void PgWbStore::openEditor(const QString &id, const QString &templ)
{
    // runCreate() comes here with the new id. The board is already in m_wb and on screen, so only
    // the pending flag is cleared; going on to load() would reset the document, its history and
    // its unsaved operations.
    if (m_createPending && !id.isEmpty() && m_open) {
        m_createPending = false;
        canvasRedraw();
        publish();
        return;
    }
    m_createPending = false;
    m_editorToast.clear();
    m_open = true;
    publish();
    if (!id.isEmpty()) {
        load(id);
        return;
    }
    // Set before create(), because the openEditor() call at the end of runCreate() relies on it.
    m_createPending = true;
    create(templ.isEmpty() ? QStringLiteral("blank") : templ);
}

void PgWbStore::load(const QString &id)
{
    if (id.isEmpty())
        return;
    // The old board's edits have to be saved before m_wb and m_unsaved are reset below.
    if (m_dirty && !m_wb.id.isEmpty())
        saveNow();
    // Each load or create takes a new number. A coroutine that wakes up with an older one gives
    // up, so a slow answer cannot replace the board opened after it.
    const quint64 seq = ++m_loadSeq;
    m_wb = PgWbDoc{};
    m_history.clear();
    m_sel.clear();
    m_dirty = false;
    m_saveState = 0;
    m_readOnly = false;
    m_ownerId.clear();
    m_ownerName.clear();
    m_unsaved.clear();
    m_pending.clear();
    // While this is set and m_wb has no id, local operations collect in m_pending for runLoad() to
    // replay.
    m_loading = true;
    if (m_open)
        canvasRedraw();
    runLoad(id, seq, token());
}

// Waits for a running save in steps of 100 ms, at most 50 of them, so after about 5 seconds it
// sends the GET anyway. After each wait it checks that the store still exists and that seq is
// still the latest before it touches any state.
QCoro::Task<> PgWbStore::runLoad(QString id, quint64 seq, QString tok)
{
    QPointer<PgWbStore> self(this);
    // The GET should see a save that is on its way.
    for (int i = 0; i < 50 && self && self->m_saving; ++i)
        co_await TdxAwait::after(100ms);
    if (!self || self->m_loadSeq != seq)
        co_return;
    const ApiReply env = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/whiteboards/") + id);
    if (!self || self->m_loadSeq != seq)
        co_return;
    m_loading = false;
    // The answer is dropped if the user's token changed or the editor was closed meanwhile, and
    // the edits made while waiting go with it.
    if (token() != tok || !m_open) {
        m_pending.clear();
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
    // The id asked for and the answer's version and title override what the board data says; an
    // empty title leaves the one from the data.
    doc.id = id;
    doc.version = versionOf(obj);
    if (const QString t = str(obj, QStringLiteral("title")); !t.isEmpty())
        doc.title = t;
    m_role = str(obj, QStringLiteral("role"));
    m_ownerId = str(obj, QStringLiteral("ownerId"));
    m_ownerName = str(obj, QStringLiteral("ownerName"));
    m_boardGen = token();
    m_unsaved.clear();
    m_again = false;
    m_conflicts = 0;
    cancelTimers();
    QList<PgWbOp::Op> kept;
    // A viewer's board or a trashed one cannot be saved, so edits made while it loaded are
    // discarded. Otherwise they are replayed onto the loaded document, and those that replay()
    // returns become the unsaved operations.
    if (m_role == QLatin1String("viewer") || PgJ::boolean(obj, QStringLiteral("trashed"), false)) {
        m_readOnly = true;
    } else {
        m_readOnly = false;
        if (!m_pending.isEmpty())
            kept = PgWbOp::replay(doc, m_pending);
    }
    m_pending.clear();
    m_wb = doc;
    m_sel.clear();
    m_dirty = false;
    m_saveState = 0;
    // load() emptied the history, so it now holds only edits made while loading. It is kept when
    // some of them survive, so that they can still be undone.
    if (kept.isEmpty()) {
        m_history.clear();
    } else {
        m_unsaved = kept;
        m_dirty = true;
        arm(true, 1500);
    }
    // A board opens framed clear of the editor's chrome, not at the last board's zoom and pan.
    zoomFit();
    canvasRedraw();
    setTool(m_tool);
    publish();
}

// Status 0 means no answer came, and 401 closes the editor without a message here. An answer that
// succeeded but held no object also ends up here, with the general message.
void PgWbStore::loadFailed(const ApiReply &env)
{
    m_pending.clear();
    if (env.status == 403 || env.status == 404)
        toastPage(QStringLiteral("This whiteboard doesn't exist or you don't have access to it."), false);
    else if (env.status == 0)
        toastPage(QStringLiteral("You're offline. This whiteboard can't be opened right now."), false);
    else if (env.status != 401)
        toastPage(PgApi::errorMessage(env.text(), QStringLiteral("This whiteboard could not be opened.")), false);
    closeEditor();
}

// Shows the new board at once, without an id and with version 0, and then asks the server to
// create it. The request body is a snapshot taken here, so edits made before the answer are not in
// it and wait in m_pending.
void PgWbStore::create(const QString &templ)
{
    const QString tok = token();
    PgWbDoc doc = PgWbTemplates::make(templ.isEmpty() ? QStringLiteral("blank") : templ);
    if (doc.title.isEmpty())
        doc.title = PgWbDoc::kUntitled;
    if (m_dirty && !m_wb.id.isEmpty())
        saveNow();
    const quint64 seq = ++m_loadSeq;
    cancelTimers();
    m_unsaved.clear();
    m_pending.clear();
    m_again = false;
    m_conflicts = 0;
    m_role = QStringLiteral("owner");
    m_ownerId = userId();
    m_ownerName = meName();
    m_loading = true;
    m_wb = PgWbDoc{QString(), doc.title, doc.elements, doc.background, 0};
    m_history.clear();
    m_sel.clear();
    m_dirty = false;
    m_saveState = 0;
    m_readOnly = false;
    if (m_open) {
        zoomFit();
        canvasRedraw();
        publish();
    }
    QJsonObject body{{QStringLiteral("title"), m_wb.title}};
    const QJsonValue data = PgWb::parse(PgWb::toJson(m_wb));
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
    // Another board has taken over, but the server may still have created this one, so the list is
    // marked as not loaded.
    if (m_loadSeq != seq) {
        m_listLoaded = false;
        co_return;
    }
    m_loading = false;
    if (token() != tok) {
        m_pending.clear();
        co_return;
    }
    const QJsonObject obj = env.ok ? env.object() : QJsonObject{};
    const QString id = str(obj, QStringLiteral("id"));
    // Covers a failed request as well as an answer without an id. The editor is closed only if it
    // is open on a board that has no id.
    if (id.isEmpty()) {
        if (env.status == 0)
            toastPage(QStringLiteral("You're offline. A new whiteboard can't be created right now."), false);
        else if (env.status != 401)
            toastPage(PgApi::errorMessage(env.text(), QStringLiteral("The whiteboard could not be created.")), false);
        m_pending.clear();
        if (m_open && m_wb.id.isEmpty())
            closeEditor();
        co_return;
    }
    m_listLoaded = false;
    m_wb.id = id;
    m_wb.version = versionOf(obj);
    m_boardGen = token();
    // Unlike in runLoad() nothing is replayed: localOp() has already applied these edits to m_wb,
    // and they only need sending. An open editor waits 1.5 seconds for more edits; a closed one
    // saves at once.
    m_unsaved = m_pending;
    m_pending.clear();
    if (!m_unsaved.isEmpty()) {
        m_dirty = true;
        if (m_open)
            arm(true, 1500);
        else
            saveNow();
    }
    if (m_open)
        openEditor(id, QString());
}

void PgWbStore::closeEditor()
{
    // Comes before m_dirty is read, so that an operation it makes is still part of this save.
    commitEdit();
    if (m_dirty && !m_readOnly)
        saveNow();
    m_open = false;
    m_createPending = false;
    m_previewOn = false;
    m_tlMode = 0;
    publish();
    listLoad();
}

void PgWbStore::select(const QStringList &ids)
{
    m_sel = ids;
    publish();
}

void PgWbStore::setPan(double x, double y)
{
    // Panning by hand ends the held fit; otherwise the next change of view size would move the
    // board back.
    m_holdFit = false;
    m_panX = x;
    m_panY = y;
}

void PgWbStore::setLive(std::function<void(const PgWbOp::Op &)> op, std::function<void()> board)
{
    m_broadcast = std::move(op);
    m_broadcastBoard = std::move(board);
}

// Fits the board now if the view has a size; if not, the request stays pending until fitIfDue() is
// called with one.
void PgWbStore::fitLive()
{
    m_holdFit = true;
    m_fitPending = true;
    fitIfDue();
}

void PgWbStore::fitIfDue()
{
    if (m_viewSize.width() <= 0 || m_viewSize.height() <= 0)
        return;
    if (m_fitPending) {
        m_fitPending = false;
        zoomFit();
    } else if (m_holdFit && m_viewSize != m_heldSize) {
        frame(m_heldBox);
    }
}

// Takes over a document the caller already has, with nothing unsaved and no history. It neither
// redraws nor publishes.
void PgWbStore::adopt(const PgWbDoc &doc, bool ro, const QString &r)
{
    m_wb = doc;
    m_history.clear();
    m_sel.clear();
    m_dirty = false;
    m_saveState = 0;
    m_readOnly = ro;
    m_role = r;
    m_ownerId.clear();
    m_ownerName.clear();
    m_unsaved.clear();
    m_pending.clear();
    m_loading = false;
    m_boardGen = token();
    cancelTimers();
}

void PgWbStore::localOp(const PgWbOp::Op &op)
{
    if (m_readOnly)
        return;
    // Applied to a copy, so a refused operation changes nothing and the history still gets the
    // document as it was before the operation. The push must therefore come before the copy is
    // moved in.
    PgWbDoc copy = m_wb;
    if (!PgWbOp::apply(copy, op))
        return;
    m_history.push(m_wb, op);
    const bool titled = copy.title != m_wb.title;
    m_wb = std::move(copy);
    canvasRedraw();
    if (titled) {
        // Keeps the board list's title in step without loading the list again.
        for (PgWbMeta &m : m_wbList) {
            if (m.id == m_wb.id)
                m.title = m_wb.title;
        }
    }
    publish();
    queueAndBroadcast(op);
}

// With an id the operation is queued for saving; without one, while a load or create is running,
// it waits in m_pending. In both cases, and also when neither applies, it is broadcast if a
// callback is set.
void PgWbStore::queueAndBroadcast(const PgWbOp::Op &op)
{
    if (!m_wb.id.isEmpty()) {
        m_unsaved.append(op);
        m_dirty = true;
        arm(true, 1500);
    } else if (m_loading) {
        m_pending.append(op);
    }
    if (m_broadcast)
        m_broadcast(op);
}

// Applies someone else's operation without adding it to the history, so undo() does not take back
// their work, and without broadcasting it again. It is queued for saving only where the user's
// role is owner; in other roles just the user's own operations are queued.
void PgWbStore::remoteOp(const PgWbOp::Op &op)
{
    const QString title = m_wb.title;
    if (!PgWbOp::apply(m_wb, op))
        return;
    pruneSel();
    canvasRedraw();
    if (m_wb.title != title)
        publish();
    if (!m_readOnly && !m_wb.id.isEmpty() && m_role == QLatin1String("owner")) {
        m_unsaved.append(op);
        m_dirty = true;
        arm(true, 1500);
    }
}

void PgWbStore::undo()
{
    if (m_readOnly)
        return;
    // The history changes m_wb itself and returns the operation that did it. That is saved and
    // broadcast like an edit, but not through localOp(), which would apply it twice and push it as
    // a new step.
    const auto inverse = m_history.undo(m_wb);
    if (!inverse)
        return;
    canvasRedraw();
    publish();
    queueAndBroadcast(*inverse);
}

void PgWbStore::redo()
{
    if (m_readOnly)
        return;
    const auto op = m_history.redo(m_wb);
    if (!op)
        return;
    canvasRedraw();
    publish();
    queueAndBroadcast(*op);
}
