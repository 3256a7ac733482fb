#pragma once
// The whiteboard store: the board list, the one open board with its history, saving with
// versions and conflicts, the message lines, the tool engine's state, and the hooks of the live
// meeting board. One shared instance for the app; tests make their own. Main thread only.

#include "PgWbDoc.h"
#include "PgWbHistory.h"
#include "PgWbMeta.h"
#include "PgWbOp.h"
#include "PgWbSurface.h"

#include <QJsonObject>
#include <QObject>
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

class PgWbStore : public QObject
{
    Q_OBJECT

public:
    explicit PgWbStore(QObject *parent = nullptr);
    static PgWbStore &shared();

    // ---- list
    QList<PgWbMeta> wbList;
    bool listLoaded = false;
    int listFilter = 0;
    int listSort = 0;
    bool listGrid = true;
    QString listQuery;
    QString listOwner;
    bool listLoadAsked = false;
    // ---- open board
    PgWbDoc wb;
    PgWbHistory history;
    QStringList sel;
    bool open = false;
    bool dirty = false;
    int saveState = 0;
    // ---- tool options and view
    int tool = 0;
    int shape = 0;
    quint32 color = 0x232333;
    double width = 2;
    quint32 stickyColor = 0xFFF59D;
    double zoom = 1;
    double panX = 0;
    double panY = 0;
    bool readOnly = false;
    // ---- gesture state
    int tlMode = 0;
    double tlSx = 0, tlSy = 0, tlLx = 0, tlLy = 0;
    bool tlMoved = false;
    bool tlNarrow = false;
    QList<PgWbElement> tlOrig;
    QString tlGrab;
    int tlHandle = 0;
    PgWbElement draft;
    bool previewOn = false;
    quint32 hlColor = 0xFFEB3B;
    double hlWidth = 20;
    quint32 shapeStroke = 0x232333;
    bool shapeFill = false;
    double textSize = 24;
    PgWbElement edit;
    bool editNew = false;
    bool editing = false;
    double lastDown = 0;
    QString lastId;
    QStringList clip;
    int pasteN = 0;
    // ---- saving
    QList<PgWbOp::Op> unsaved;
    bool saving = false;
    bool again = false;
    int conflicts = 0;
    std::optional<QString> boardGen;
    quint64 loadSeq = 0;
    quint64 listSeq = 0;
    QString role;
    // The open board's owner, for the share panel's list.
    QString ownerId;
    QString ownerName;
    bool loading = false;
    QList<PgWbOp::Op> pending;
    bool createPending = false;
    QString editorToast;
    QString pageToast;
    bool pageToastOk = true;
    QString listToast;
    // ---- hooks
    std::function<void(const PgWbOp::Op &)> broadcast;
    // The live meeting's hook for a board replaced as a whole (a resolved conflict): it goes out
    // in as few messages as it fits, not one an element.
    std::function<void()> broadcastBoard;
    bool meetingGuest = false;
    PgWbSurface *surface = nullptr;
    QSizeF viewSize;
    bool fitPending = false;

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
    std::function<double()> nowMs;

    // Announces a change to the views.
    void publish() { emit changed(); }

signals:
    void changed();

private:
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

    QTimer m_saveWork;
    QTimer m_retryWork;
    QTimer m_pageToastWork;
    QTimer m_listToastWork;
    QTimer m_editorToastWork;
};
