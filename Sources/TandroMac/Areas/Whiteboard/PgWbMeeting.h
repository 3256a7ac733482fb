#pragma once
// The live whiteboard of the running meeting: one participant shares a board of the store, the
// others follow and, while allowed, draw on it; everything travels as whiteboard messages over
// the meeting's data packets. One shared instance for the app; tests make one per seat.

#include "MeetingBridge.h"
#include "PgWbBounds.h"
#include "PgWbDoc.h"
#include "PgWbLiveSeq.h"
#include "PgWbWire.h"
#include "RoomDelegate.h"
#include "ShRowModel.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <functional>

class PgWbStore;

class PgWbMeeting : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per meeting seat")
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool iAmHost READ iAmHost NOTIFY changed)
    Q_PROPERTY(bool allowEdit READ allowEdit NOTIFY changed)
    Q_PROPERTY(QString hostName READ hostName NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool mayEdit READ mayEdit NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString boardTitle READ boardTitle NOTIFY changed)
    Q_PROPERTY(int tool READ tool NOTIFY changed)

public:
    static constexpr qsizetype kWholeMax = 49152;
    // A sealed packet grows by a third and must still fit one data packet.
    static constexpr qsizetype kSealedWholeMax = 24576;
    static constexpr qsizetype kChunk = PgWbWire::kChunk;
    static constexpr int kMaxParts = PgWbWire::kMaxParts;
    static constexpr int kMaxBuffers = 8;
    static constexpr int kTickMs = 5000;
    static constexpr qint64 kSilenceMs = 45000;
    static constexpr qint64 kAskGapMs = 5000;
    static constexpr int kHostSaveMs = 2000;
    // Reasons to send the whole board that come together (gaps in a burst) send it once.
    static constexpr int kWholeMs = 250;
    static constexpr qint64 kLongAgo = -(qint64(1) << 60);

    explicit PgWbMeeting(PgWbStore &store, QObject *parent = nullptr);
    ~PgWbMeeting() override;
    static PgWbMeeting &shared();

    bool active() const { return m_active; }
    bool iAmHost() const { return m_iAmHost; }
    bool allowEdit() const { return m_allowEdit; }
    QString hostName() const { return m_hostName; }
    QString note() const { return m_note; }
    bool mayEdit() const;
    QString statusText() const;
    QString boardTitle() const;
    QString boardId() const { return m_id; }
    PgWbStore &store() const { return m_store; }

    void attach(MeetingBridge *bridge, const QString &meetingId);
    // The overlay going away or the room's teardown: forget the meeting.
    Q_INVOKABLE void reset();
    bool onData(const QString &sender, const QString &text);
    Q_INVOKABLE void share(const QString &id);
    Q_INVOKABLE void createAndShare();
    // The board the service answered for a share, with the user's role on it.
    void shareBoard(const PgWbDoc &board, const QString &role);
    Q_INVOKABLE void setAllowEdit(bool on);
    Q_INVOKABLE void stop();
    // The meeting's whiteboard menu: its entries {key, kind, text, enabled, action, arg} brought up
    // to date in the one menu model, and choosing one (on the next turn, after the menu has
    // closed). `waited`: the list was awaited for 6 s.
    Q_INVOKABLE QAbstractItemModel *pickerRows(bool waited);
    Q_INVOKABLE void pick(const QString &action, const QString &arg);
    // Loads the board list when it is not loaded; true when that started a load.
    Q_INVOKABLE bool loadList();
    static QString shortTitle(const QString &title);
    // Binds to a meeting's bridge (its data channel), with its id; anything else is refused aloud.
    Q_INVOKABLE void attachTo(QObject *meeting, const QString &meetingId);
    int tool() const;
    Q_INVOKABLE void setTool(int tool);
    // Takes the pending sentence for the meeting's notice.
    Q_INVOKABLE QString takeNote();
    void onTick();
    // This seat's connection to the room came back: what was sent meanwhile may be lost.
    void onResumed();
    // The room will not deliver this message of this seat's.
    void onUndelivered(const QString &text);

    // Splits a message text into the texts that go out (itself when small enough).
    QStringList packets(const QString &text, const QString &id, qsizetype wholeMax = kWholeMax);

    // Milliseconds of a monotonic clock; tests set their own.
    std::function<qint64()> nowMs;
    bool askedThisClass = false;
    qsizetype partsHeld() const { return m_parts.size(); }

signals:
    void changed();

private:
    struct Parts
    {
        int of = 0;
        int have = 0;
        QStringList d;
    };
    void handle(const QString &sender, const PgWbWire::Message &message, int depth);
    void on(const QString &sender, const PgWbWire::Part &m, int depth);
    void on(const QString &sender, const PgWbWire::Open &m, int depth);
    void on(const QString &sender, const PgWbWire::Ask &m, int depth);
    void on(const QString &sender, const PgWbWire::Op &m, int depth);
    void on(const QString &sender, const PgWbWire::Perm &m, int depth);
    void on(const QString &sender, const PgWbWire::Beat &m, int depth);
    void on(const QString &sender, const PgWbWire::Close &m, int depth);
    void send(const QString &text, const QStringList &to = {});
    QString openMessage() const;
    // The board's overlay for its state; fit frames the board anew in this seat's canvas.
    void showOverlay(bool fit = true);
    void startTick();
    void askSync(const QString &sender, const QString &id);
    // Some operation of `sender` never came: the viewer asks the host, the host sends its board.
    void boardMissing();
    void sendWholeSoon();
    PgWbWire::Numbered numbered() const;
    void watchRoom();
    QCoro::Task<> runShare(QString id);
    QCoro::Task<> runCreate();
    void setNote(const QString &text);
    // Says once per sender what bounding or its pace took from what it sent.
    void logTrimmed(const QString &sender, const PgWbBounds::Trimmed &t);

    // A line of the share picker: a "header", a "separator" or a "row" that does `action` on `arg`.
    struct PickerRow
    {
        QString kind;
        QString text;
        bool enabled = false;
        QString action;
        QString arg;
        QString key() const { return kind + u':' + action + u':' + arg + u':' + text; }
        static inline const ShRowFields<PickerRow> fields{
            {"key", [](const PickerRow &r) { return r.key(); }}, {"kind", &PickerRow::kind},
            {"text", &PickerRow::text}, {"enabled", &PickerRow::enabled}, {"action", &PickerRow::action},
            {"arg", &PickerRow::arg}
        };
        bool operator==(const PickerRow &) const = default;
    };

    PgWbStore &m_store;
    ShRowModel<PickerRow> *m_picker = nullptr;
    bool m_active = false;
    bool m_iAmHost = false;
    bool m_allowEdit = true;
    QString m_hostName;
    QString m_note;
    QString m_id;
    QString m_title;
    QString m_hostIdentity;
    int m_tickCount = 0;
    qint64 m_hostSeen = kLongAgo;
    qint64 m_lastAsk = kLongAgo;
    bool m_loading = false;
    quint64 m_seq = 0;
    QHash<QString, Parts> m_parts;
    // This run's name and the live operations sent in it; what came from the others.
    QString m_run;
    qint64 m_sent = 0;
    PgWbLiveSeq m_heard;
    PgWbBounds::Rate m_rate;
    // The elements each participant added to the board shown.
    QHash<QString, qsizetype> m_added;
    QSet<QString> m_trimLogged;
    QSet<QString> m_rateLogged;
    // A viewer that missed something asks until the host's board comes.
    bool m_wantBoard = false;
    QTimer m_wholeWork;
    QTimer m_tick;
    QTimer m_saveWork;
    MeetingBridgeRef m_bridge;
    QList<QPointer<QObject>> m_hooked;
    QString m_meetingId;
    struct RoomWatch : tandro::room::RoomDelegate
    {
        explicit RoomWatch(PgWbMeeting &live)
            : live(live)
        {
        }
        void roomDidReconnect(tandro::room::RoomClient &) override { live.onResumed(); }
        PgWbMeeting &live;
    };
    RoomWatch m_roomWatch{*this};
    // The room told of reconnects; the pointer counts only while its object lives.
    tandro::room::RoomClient *m_room = nullptr;
    QPointer<QObject> m_roomAlive;
};

// The app's live board, for the meeting's views.
class PgWbLive : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PgWbMeeting *meeting READ meeting CONSTANT)

public:
    explicit PgWbLive(PgWbMeeting &meeting, QObject *parent = nullptr)
        : QObject(parent)
        , m_meeting(meeting)
    {
    }
    static PgWbLive *create(QQmlEngine *, QJSEngine *);
    PgWbMeeting *meeting() const { return &m_meeting; }

private:
    PgWbMeeting &m_meeting;
};
