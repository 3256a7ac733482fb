#pragma once
// The captions of one meeting: the caption packets of the room's data channel, merged from the
// caption service and the participants' own devices, kept as the last few lines with their
// speakers' names and faded out; the wish for captions and the spoken language sent to the
// room; translation of new lines through the service; what the caption box, its menus and the
// captions window while sharing draw.

#include "CcBlockModel.h"
#include "CcSharePanel.h"
#include "MeetingBridge.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <functional>
#include <memory>

class CaptionsOnDevice;
class CcLocalCaptions;
class CcModelStore;
class QJsonObject;
class QWindow;

struct CcLine
{
    QString name;
    QString text;
    quint64 id = 0;
    QString translated;
    bool operator==(const CcLine &) const = default;
};

// What the on-device recogniser and the speech model store say of one model now.
struct CcSnapshot
{
    int engine = 0; // 0 usable, 2 processor too old, 3 not in this build
    bool verifying = false;
    bool downloading = false;
    QString downloadError;
    bool onDisk = false;
    bool tooSlow = false;
    QString runError;
    bool wanted = false;
    bool ready = false;
    double lastAudioSec = 0;
    qint64 lastMs = 0;
    qint64 have = 0;
    qint64 total = 0;
};

struct CcSeen
{
    QString who;
    QString words;
    bool server = false;
    double at = 0;
    bool device = false;
    quint64 line = 0;
};

class ScShareState;
class SettingsStore;

class CaptionsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting's root model")
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY changed)
    Q_PROPERTY(bool inClass READ inRoom NOTIFY changed)
    Q_PROPERTY(bool boxVisible READ boxVisible NOTIFY shownChanged)
    Q_PROPERTY(bool shareVisible READ shareVisible NOTIFY shownChanged)
    Q_PROPERTY(CcBlockModel *blocks READ blocks CONSTANT)
    Q_PROPERTY(CcSharePanel *sharePanel READ sharePanel CONSTANT)
    Q_PROPERTY(QString headNote READ headNote NOTIFY shownChanged)
    Q_PROPERTY(bool dotVisible READ dotVisible NOTIFY shownChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY shownChanged)
    Q_PROPERTY(double fade READ fade NOTIFY fadeChanged)
    Q_PROPERTY(double newestOpacity READ newestOpacity NOTIFY fadeChanged)
    Q_PROPERTY(int readLanguage READ readLanguage NOTIFY translationChanged)
    Q_PROPERTY(int translationStatus READ translationStatus NOTIFY translationChanged)
    Q_PROPERTY(int styleStamp READ styleStamp NOTIFY styleChanged)
    Q_PROPERTY(double boxWidth READ boxWidth WRITE setBoxWidth NOTIFY styleChanged)

public:
    enum class Translation { Idle, Checking, Ready, Unavailable };
    static constexpr int kMaxLines = 6;

    // `share`: the process's share flags, whose helper windows the caption window joins.
    // `models`: the on-device caption models, fetched once a meeting opens.
    CaptionsController(MeetingBridge *bridge, SettingsStore &settings, ScShareState &share, CcModelStore &models,
                       QObject *parent = nullptr);
    ~CaptionsController() override;

    SettingsStore &settings() const { return m_settings; }
    CcModelStore &models() const { return m_models; }

    bool isOn() const { return m_on; }
    void setOn(bool on);
    Q_INVOKABLE void toggle() { setOn(!m_on); }
    // The toolbar and the More menu open the caption menus through the caption layer.
    Q_INVOKABLE void askMenu(int which) { emit menuWanted(which); }
    bool available() const;
    QString unavailableReason() const;

    // Seconds of a monotonic clock; tests set their own.
    void setClock(std::function<double()> now) { m_now = std::move(now); }
    void setInRoom(bool inRoom);
    bool inRoom() const { return m_inRoom; }

    void onData(const QString &topic, const QByteArray &payload, const std::optional<QString> &sender);
    const QList<CcLine> &lines() const { return m_lines; }
    bool serviceHeard() const { return m_srvEver; }
    // This user's own recognised phrase: shown under this user's name and sent to the others.
    void addOwnLine(const QString &text, const QString &language);
    QString selfName() const;
    // The on-device recogniser's phrases become this user's own lines.
    void hearLocally(CcLocalCaptions *local);
    // Who wants captions now: sender identity → when the wish was last heard.
    const QHash<QString, double> &wishes() const { return m_wishes; }
    // Participants whose wish was heard in the last 20 s.
    bool othersWant() const;

    bool boxVisible() const { return m_boxVisible; }
    bool shareVisible() const { return m_shareVisible; }
    CcBlockModel *blocks() { return &m_blocks; }
    // The captions window while sharing, kept out of the shared picture.
    CcSharePanel *sharePanel() { return &m_panel; }
    const QList<CcShownLine> &shownLines() const { return m_blocks.lines(); }
    QString headNote() const { return m_headNote; }
    bool dotVisible() const { return m_dotVisible; }
    QString statusText() const { return m_statusText; }
    double fade() const { return m_fade; }
    double newestOpacity() const { return m_newestOpacity; }
    int readLanguage() const { return m_readLanguage; }
    int translationStatus() const { return int(m_translation); }
    int styleStamp() const { return m_styleStamp; }
    double boxWidth() const { return m_boxWidth; }
    void setBoxWidth(double w);

    Q_INVOKABLE bool translationAllowed() const;
    Q_INVOKABLE QString translationBlockReason() const;
    Q_INVOKABLE void setReadLanguage(int index);
    // A sentence for the read-language menu's second line, empty when none.
    Q_INVOKABLE QString translationNote() const;
    // Screenshot mode's sample: the box with two sample lines, whatever the room says.
    void showSample();
    // Opens the accessibility settings page.
    Q_INVOKABLE void openSettings();
    std::function<void()> settingsOpener;

    // The on-device recogniser: whether it runs in this meeting, with which model and
    // language, its status sentence, and its phrases as this user's lines.
    void lccSync();
    int lccFbState() const;
    bool lccRunning() const;
    QString lccNote() const;
    static QString lccModelLine(const CcSnapshot &s);
    // The speech models; the app's store unless a test gives its own.
    void setModelStore(CcModelStore *store);
    CcSnapshot lccSnapshot(int model) const;

    // Timer steps, public so that tests drive them with their own clock.
    void tick();
    void wantTick();
    void speakTick();
    int sourceState() const;

signals:
    void changed();
    void linesChanged();
    void shownChanged();
    void fadeChanged();
    void translationChanged();
    void styleChanged();
    // A screen-reader announcement for the meeting's window.
    void announce(const QString &text);
    void menuWanted(int which);

private:
    // The on-device part reads the room's state and adds this user's lines.
    friend class CaptionsOnDevice;

    void onPacket(const QString &fromId, const QString &name, const QString &type, const QJsonObject &o);
    void onMessage(const QString &name, const QString &text);
    std::optional<QString> displayName(const QString &identity) const;
    QString selfIdentity() const;
    bool connected() const;
    bool autoCaptionsAllowed() const;
    void enterRoom();
    void exitRoom();
    void setShown(bool on);
    void settingsChanged();
    void wantSync();
    void sendWant(bool on);
    void sendSpeak();
    void sendJson(const QJsonObject &o, const QString &type);
    void startCapTimer();
    void render();
    void updateNewestOpacity();
    void announceOnce();
    void translationPump();
    void translationRequest(quint64 lineId, const QString &source);
    QString currentStatus() const;
    bool micOn() const;

    MeetingBridgeRef m_bridge;
    SettingsStore &m_settings;
    CcModelStore &m_models;
    ScShareState &m_share;
    std::function<double()> m_now;
    bool m_inRoom = false;
    bool m_left = false;
    bool m_sample = false;
    bool m_on = false;
    bool m_available = false;
    bool m_a11ySaid = false;
    bool m_everConnected = false;
    bool m_lastAlways = false;
    QList<CcLine> m_lines;
    quint64 m_lineId = 0;
    double m_lineIn = 0;
    double m_last = 0;
    quint64 m_sentSeq = 0;
    QList<CcSeen> m_seen;
    double m_srvAt = 0;
    bool m_srvEver = false;
    double m_srcFrom = 0;
    int m_srcShown = -1;
    bool m_wantOn = false;
    double m_wantSent = 0;
    double m_speakSent = 0;
    QString m_lastSpeakCode;
    QHash<QString, double> m_wishes;

    quint64 m_epoch = 0;
    bool m_translationBusy = false;
    quint64 m_triedLine = 0;
    double m_nextTranslation = 0;
    Translation m_translation = Translation::Idle;
    int m_readLanguage = 0;

    bool m_boxVisible = false;
    bool m_shareVisible = false;
    CcBlockModel m_blocks;
    CcSharePanel m_panel;
    QString m_headNote = QStringLiteral("Listening…");
    bool m_dotVisible = true;
    QString m_statusText;
    double m_fade = 1.0;
    double m_newestOpacity = 1.0;
    int m_styleStamp = 0;
    double m_boxWidth = 0;

    std::unique_ptr<CaptionsOnDevice> m_local;

    QTimer m_capTimer;
    QTimer m_wantTimer;
    QTimer m_speakTimer;
};
