#pragma once
// The whiteboard store: the board list, the one open board with its history, saving with
// versions and conflicts, the message lines, the tool engine's state, and the hooks of the live
// meeting board. One shared instance for the app; tests make their own. Main thread only.

#include "PgWbDoc.h"
#include "PgWbHistory.h"
#include "PgWbMeta.h"
#include "PgWbOp.h"
#include "PgWbSurface.h"
#include "TdxArt.h"

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <optional>

struct ApiReply;

// The editor's keys, as the canvas hands them to the tool engine.
enum class PgWbKey {
    letterZ,
    letterY,
    letterA,
    letterC,
    letterX,
    letterV,
    letterD,
    letterH,
    letterN,
    letterP,
    letterE,
    letterT,
    escape,
    deleteKey,
    arrowLeft,
    arrowRight,
    arrowUp,
    arrowDown
};

// The options the tools draw with.
struct PgWbToolOptions
{
    // The pen's and the highlighter's colour and width.
    quint32 color = TdxArt::kBoardInk, hlColor = TdxArt::kBoardHighlighter;
    double width = 2, hlWidth = 20;
    // Which shape, its outline, and whether it is filled.
    int shape = 0;
    quint32 shapeStroke = TdxArt::kBoardInk;
    bool shapeFill = false;
    // Sticky notes' colour; text's size.
    quint32 stickyColor = TdxArt::kBoardSticky;
    double textSize = 24;
};

class AppState;
class Pasteboard;

class PgWbStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // A test's own store: copying puts nothing on the pasteboard.
    explicit PgWbStore(AppState &app, QObject *parent = nullptr);
    // The pasteboard is looked up at each copy: tests swap the backend while the store lives on.
    PgWbStore(AppState &app, Pasteboard &(*pasteboard)(), QObject *parent = nullptr);
    static PgWbStore &shared();
    static PgWbStore *create(QQmlEngine *, QJSEngine *);

    // Puts a board's link on the pasteboard; false for a store without one.
    bool copy(const QString &text);

    // ---- list
    const QList<PgWbMeta> &wbList() const { return m_wbList; }
    bool listLoaded() const { return m_listLoaded; }
    int listFilter() const { return m_listFilter; }
    int listSort() const { return m_listSort; }
    bool listGrid() const { return m_listGrid; }
    const QString &listQuery() const { return m_listQuery; }
    const QString &listOwner() const { return m_listOwner; }
    bool listLoadAsked() const { return m_listLoadAsked; }
    // The page's choices; they do not announce a change, and a list read reads any out of range
    // as the first.
    void setListFilter(int f) { m_listFilter = f; }
    void setListSort(int s) { m_listSort = s; }
    void setListGrid(bool on) { m_listGrid = on; }
    void setListQuery(const QString &q) { m_listQuery = q; }
    void setListOwner(const QString &o) { m_listOwner = o; }
    void setListLoadAsked() { m_listLoadAsked = true; }
    // The list is read again when next wanted.
    void forgetList() { m_listLoaded = false; }
    // ---- open board
    const PgWbDoc &wb() const { return m_wb; }
    const PgWbHistory &history() const { return m_history; }
    const QStringList &sel() const { return m_sel; }
    void select(const QStringList &ids);
    bool open() const { return m_open; }
    bool dirty() const { return m_dirty; }
    // The open board has changes a save must carry.
    void markDirty() { m_dirty = true; }
    int saveState() const { return m_saveState; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool ro) { m_readOnly = ro; }
    const QString &role() const { return m_role; }
    // The open board's owner, for the share panel's list.
    const QString &ownerId() const { return m_ownerId; }
    const QString &ownerName() const { return m_ownerName; }
    bool saving() const { return m_saving; }
    bool loading() const { return m_loading; }
    bool createPending() const { return m_createPending; }
    qsizetype unsavedCount() const { return m_unsaved.size(); }
    const QString &editorToast() const { return m_editorToast; }
    const QString &pageToast() const { return m_pageToast; }
    bool pageToastOk() const { return m_pageToastOk; }
    const QString &listToast() const { return m_listToast; }
    // ---- tool and view
    int tool() const { return m_tool; }
    const PgWbToolOptions &options() const { return m_opt; }
    void setOptions(const PgWbToolOptions &o) { m_opt = o; }
    double zoom() const { return m_zoom; }
    double panX() const { return m_panX; }
    double panY() const { return m_panY; }
    void setPan(double x, double y);
    void releaseFit() { m_holdFit = false; }
    // The element a gesture draws before it is one, while `previewOn`.
    const PgWbElement &draft() const { return m_draft; }
    bool previewOn() const { return m_previewOn; }
    bool editing() const { return m_editing; }
    const QStringList &clip() const { return m_clip; }
    // ---- the live meeting
    // What goes to the other seats: each operation, and a board replaced as a whole (a resolved
    // conflict), which goes out in as few messages as it fits, not one an element.
    void setLive(std::function<void(const PgWbOp::Op &)> op, std::function<void()> board);
    bool meetingGuest() const { return m_meetingGuest; }
    void setMeetingGuest(bool on) { m_meetingGuest = on; }
    // ---- the canvas
    PgWbSurface *surface() const { return m_surface; }
    QSizeF viewSize() const { return m_viewSize; }
    // The canvas that shows the board, and its size as it changes.
    void setSurface(PgWbSurface *s) { m_surface = s; }
    void setViewSize(QSizeF size) { m_viewSize = size; }
    // The board is framed once the canvas has a size.
    bool fitPending() const { return m_fitPending; }
    void fitWhenShown() { m_fitPending = true; }
    // A board shown live is framed now when the canvas has a size, and framed alike while the
    // canvas settles its size, until the viewer moves the view: a fit left pending would frame it
    // at some later resize, against all that was drawn since, at another zoom than the sharer's.
    void fitLive();
    // Frames the board now when a fit is due and the canvas has a size.
    void fitIfDue();

    // ---- lifecycle
    void openEditor(const QString &id, const QString &templ);
    void load(const QString &id);
    void create(const QString &templ);
    void closeEditor();
    void adopt(const PgWbDoc &doc, bool readOnly, const QString &role);
    void localOp(const PgWbOp::Op &op);
    void queueAndBroadcast(const PgWbOp::Op &op);
    void remoteOp(const PgWbOp::Op &op);
    void undo();
    void redo();
    void canvasRedraw();
    void toastPage(const QString &text, bool ok);
    void toastList(const QString &text);
    void toastEditor(const QString &text);
    QString userId() const;
    QString meName() const;
    static QString str(const QJsonObject &d, const QString &key);
    static QString dataText(const QJsonObject &d);
    // ---- saving, list, actions
    void arm(bool save, int ms);
    void saveNow();
    void listLoad();
    void action(const QString &id, const QString &action);
    // ---- tool engine
    void toolPointer(int phase, double x, double y, bool shift);
    void setTool(int t);
    void commitEdit();
    void openEdit(const PgWbElement &el, bool isNew);
    bool pruneSel();
    void updateChrome() { publish(); }
    void zoomFit();
    bool toolKey(PgWbKey key, bool ctrl, bool shift);
    void zoomTo(double z, double vx, double vy);
    // Time source of double-clicks, in milliseconds since 1970; tests set their own.
    void setClock(std::function<double()> now) { m_nowMs = std::move(now); }

    // Announces a change to the views.
    void publish() { emit changed(); }

signals:
    void changed();

private:
    // Tests set up states the service or the canvas would bring.
    friend struct PgWbStoreProbe;

    AppState &m_app;
    Pasteboard &(*m_pasteboard)() = nullptr;

    QCoro::Task<> runLoad(QString id, quint64 seq, QString token);
    QCoro::Task<> runCreate(QJsonObject body, quint64 seq, QString token);
    QCoro::Task<> runSave(QJsonObject body, QString id, QString token, quint64 seq, int count);
    QCoro::Task<> runList(QString path, quint64 seq, QString token);
    QCoro::Task<> runAction(QString id, QString action, QString title, bool wasOpen, QString token);
    void saveDone(const ApiReply &env, const QString &id, const QString &token, quint64 seq, int count);
    void loadFailed(const ApiReply &env);
    void cancelTimers();
    void resetTo(const PgWbDoc &doc);
    QString token() const;
    void showPreview(const PgWbElement &el);
    void hidePreview();
    // One step of a drag that shows `el` as it goes: true while it goes on (phase 1), the
    // preview showing `el` when `show`; at its end the preview goes and the tool's mode ends.
    bool dragStep(int phase, const PgWbElement &el, bool show);
    void reroute(const QStringList &ids);
    quint64 newZ() const;
    QString tag() const;
    void selectPointer(int phase, double x, double y, bool shift, double zt);
    void drawPointer(int phase, double x, double y, bool shift, double zt);
    void eraseStep(double x, double y, double zt);
    void addCopies(const QList<PgWbElement> &els, double offset);
    // Moves the elements and the connectors tied to them as one operation.
    void moveAll(const QList<PgWbElement> &els, double dx, double dy);
    void removeSel();
    QList<PgWbElement> selectedElements() const;

    // ---- list
    QList<PgWbMeta> m_wbList;
    QString m_listQuery, m_listOwner;
    int m_listFilter = 0, m_listSort = 0;
    bool m_listLoaded = false, m_listGrid = true, m_listLoadAsked = false;
    // ---- open board
    PgWbDoc m_wb;
    PgWbHistory m_history;
    QStringList m_sel;
    bool m_open = false, m_dirty = false;
    int m_saveState = 0;
    // ---- tool and view
    int m_tool = 0;
    double m_zoom = 1, m_panX = 0, m_panY = 0;
    bool m_readOnly = false;
    // ---- gesture state
    int m_tlMode = 0, m_tlHandle = 0;
    double m_tlSx = 0, m_tlSy = 0, m_tlLx = 0, m_tlLy = 0;
    bool m_tlMoved = false, m_tlNarrow = false;
    QList<PgWbElement> m_tlOrig;
    QString m_tlGrab;
    PgWbElement m_draft, m_edit;
    bool m_previewOn = false, m_editNew = false, m_editing = false;
    double m_lastDown = 0;
    QString m_lastId;
    QStringList m_clip;
    int m_pasteN = 0;
    // ---- saving
    QList<PgWbOp::Op> m_unsaved, m_pending;
    bool m_saving = false, m_again = false, m_loading = false, m_createPending = false;
    int m_conflicts = 0;
    std::optional<QString> m_boardGen;
    quint64 m_loadSeq = 0, m_listSeq = 0;
    QString m_role;
    // The open board's owner, for the share panel's list.
    QString m_ownerId, m_ownerName;
    QString m_editorToast, m_pageToast, m_listToast;
    bool m_pageToastOk = true;
    // ---- the live meeting and the canvas
    std::function<void(const PgWbOp::Op &)> m_broadcast;
    // The live meeting's hook for a board replaced as a whole (a resolved conflict): it goes out
    // in as few messages as it fits, not one an element.
    std::function<void()> m_broadcastBoard;
    bool m_meetingGuest = false;
    PgWbSurface *m_surface = nullptr;
    QSizeF m_viewSize;
    bool m_fitPending = false;
    // The live fit's region of the board (empty: the empty board's home view) and the canvas
    // size it was framed for, while it holds.
    bool m_holdFit = false;
    std::optional<PgWbBox> m_heldBox;
    QSizeF m_heldSize;
    void frame(const std::optional<PgWbBox> &box);

    PgWbToolOptions m_opt;
    std::function<double()> m_nowMs;

    QTimer m_saveWork, m_retryWork;
    QTimer m_pageToastWork, m_listToastWork, m_editorToastWork;
};
