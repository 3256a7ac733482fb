#pragma once
// One open recording player: asks the service for a short-lived media link, plays it, mirrors
// the media player into the fields the player view shows on each tick, asks for a fresh link
// when playback stalls or the media fails after it played (keeping the position), and keeps the
// position between openings. Every operation does nothing once released. Main thread only.

#include "PgRecRow.h"
#include "PgRecShare.h"
#include "TdxPropertySignals.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWindow>
#include <QQmlEngine>
#include <QTimer>

#include <functional>
#include <memory>

namespace tandro::playback {
class MediaPlayer;
}

class PgRecDownload;
class Pasteboard;
class PgRecHub;
class SettingsStore;
class Workspace;

class PgRecPlayerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player windows and the page")
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(bool embedded READ embedded CONSTANT)
    Q_PROPERTY(bool mine READ mine CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString creatorName READ creatorName CONSTANT)
    Q_PROPERTY(QString meta READ meta NOTIFY metaChanged)
    Q_PROPERTY(bool waitOn READ waitOn NOTIFY waitOnChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY canRetryChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double pos READ pos NOTIFY posChanged)
    Q_PROPERTY(double dur READ dur NOTIFY durChanged)
    Q_PROPERTY(QString speedName READ speedName NOTIFY speedNameChanged)
    Q_PROPERTY(QStringList speedNames READ speedNames CONSTANT)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(int transcriptState READ transcriptState NOTIFY transcriptStateChanged)
    Q_PROPERTY(QStringList paragraphs READ paragraphs NOTIFY paragraphsChanged)
    Q_PROPERTY(bool transcriptRtl READ transcriptRtl NOTIFY transcriptRtlChanged)
    Q_PROPERTY(QString sizeText READ sizeText CONSTANT)
    Q_PROPERTY(QString clockText READ clockText CONSTANT)
    Q_PROPERTY(bool dlAllowed READ dlAllowed NOTIFY dlAllowedChanged)
    Q_PROPERTY(bool playable READ playable CONSTANT)
    Q_PROPERTY(QString statsText READ statsText NOTIFY statsTextChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    Q_PROPERTY(double dlProgress READ dlProgress NOTIFY dlProgressChanged)
    Q_PROPERTY(QString renameNote READ renameNote NOTIFY renameNoteChanged)
    Q_PROPERTY(bool renameShown READ renameShown WRITE setRenameShown NOTIFY renameShownChanged)
    Q_PROPERTY(PgRecShare *share READ share CONSTANT)
    Q_PROPERTY(bool full READ full NOTIFY fullChanged)
    Q_PROPERTY(bool mini READ mini NOTIFY miniChanged)
    Q_PROPERTY(bool hasWindow READ hasWindow NOTIFY hasWindowChanged)

public:
    using Clock = std::function<QDateTime()>;
    static inline const QString kCannotPlay = QStringLiteral("This recording cannot be played right now.");

    // The hubs outlive the state.
    PgRecPlayerState(const PgRecRow &row, bool embedded, std::unique_ptr<tandro::playback::MediaPlayer> player,
                     PgRecHub &hub, SettingsStore &settings, Workspace &workspace, Pasteboard &pasteboard,
                     Clock clock = {}, QObject *parent = nullptr);
    ~PgRecPlayerState() override;

    QString id() const { return m_row.id; }
    bool embedded() const { return m_embedded; }
    bool mine() const { return m_row.mine; }
    QString title() const { return m_title; }
    QString creatorName() const { return m_row.creatorName; }
    QString meta() const { return m_meta; }
    bool waitOn() const { return m_waitOn; }
    QString note() const { return m_note; }
    bool canRetry() const { return m_canRetry; }
    bool playing() const { return m_playing; }
    double pos() const { return m_pos; }
    double dur() const { return m_dur; }
    QString speedName() const { return m_speedName; }
    static QStringList speedNames();
    bool muted() const { return m_muted; }
    double volume() const { return m_volume; }
    int tab() const { return m_tab; }
    void setTab(int tab);
    int transcriptState() const { return m_trState; }
    QStringList paragraphs() const { return m_paragraphs; }
    bool transcriptRtl() const { return m_trRtl; }
    // The files tab's size ("   50 MB", empty for none) and length.
    QString sizeText() const;
    QString clockText() const;
    bool dlAllowed() const { return m_dlAllowed; }
    QString dlUrl() const { return m_dlUrl; }
    bool playable() const { return m_playState == 0; }
    bool closed() const { return m_closed; }
    PgRecShare *share() const { return m_share; }
    QString statsText() const { return m_statsText; }
    // Shows the statistics tab, asking for the numbers the first time.
    Q_INVOKABLE void statsTab();
    bool downloading() const;
    double dlProgress() const;
    // Saves the recording into the Downloads folder and shows it there; on failure the
    // recording's web page opens instead.
    Q_INVOKABLE void download();
    // The recording's page on the service's site, in the browser.
    Q_INVOKABLE void openInBrowser();
    PgRecDownload *downloader() const { return m_download; }
    QString renameNote() const { return m_renameNote; }
    bool renameShown() const { return m_renameShown; }
    void setRenameShown(bool shown);
    // Renames the recording at the service, with the name cut to its first 200 characters.
    Q_INVOKABLE void rename(const QString &name);
    // Renames and statistics requests in flight; tests wait for none.
    int renaming() const { return m_renaming; }
    QImage frame() const { return m_frame; }
    // Media link requests made so far.
    int linkRequests() const { return m_seq; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    void askLink();
    Q_INVOKABLE void tick();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void seek(double seconds);
    Q_INVOKABLE void chooseSpeed(const QString &name);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();
    // Space, Left, Right and "m"; true when handled.
    Q_INVOKABLE bool key(int key, int modifiers);
    Q_INVOKABLE void release();

    // The window this player fills; none for the page's embedded player.
    void setWindow(QWindow *window);
    bool hasWindow() const { return !m_window.isNull(); }
    bool full() const { return m_full; }
    bool mini() const { return m_mini; }
    // 0 the normal window, 1 full screen, 2 the small floating window on top of other windows.
    Q_INVOKABLE void setView(int mode);
    // The small window's frame: `widthWish` kept within 240…1280 (else 400), 16:9 plus the
    // title bar; at the remembered top-left when that lies on a screen, else at the normal
    // window's top-right corner.
    static QRect miniFrame(const QRect &normal, double widthWish, double left, double top, const QList<QRect> &screens);
    // Ticks come from the state's own timer unless a test drives them.
    void setAutoTick(bool on);

signals:
    void changed();
    // One signal per property, emitted by m_propertySignals after `changed`.
    TDX_PROPERTY_SIGNAL void titleChanged();
    TDX_PROPERTY_SIGNAL void metaChanged();
    TDX_PROPERTY_SIGNAL void waitOnChanged();
    TDX_PROPERTY_SIGNAL void noteChanged();
    TDX_PROPERTY_SIGNAL void canRetryChanged();
    TDX_PROPERTY_SIGNAL void playingChanged();
    TDX_PROPERTY_SIGNAL void posChanged();
    TDX_PROPERTY_SIGNAL void durChanged();
    TDX_PROPERTY_SIGNAL void speedNameChanged();
    TDX_PROPERTY_SIGNAL void mutedChanged();
    TDX_PROPERTY_SIGNAL void volumeChanged();
    TDX_PROPERTY_SIGNAL void tabChanged();
    TDX_PROPERTY_SIGNAL void transcriptStateChanged();
    TDX_PROPERTY_SIGNAL void paragraphsChanged();
    TDX_PROPERTY_SIGNAL void transcriptRtlChanged();
    TDX_PROPERTY_SIGNAL void dlAllowedChanged();
    TDX_PROPERTY_SIGNAL void statsTextChanged();
    TDX_PROPERTY_SIGNAL void downloadingChanged();
    TDX_PROPERTY_SIGNAL void dlProgressChanged();
    TDX_PROPERTY_SIGNAL void renameNoteChanged();
    TDX_PROPERTY_SIGNAL void renameShownChanged();
    TDX_PROPERTY_SIGNAL void fullChanged();
    TDX_PROPERTY_SIGNAL void miniChanged();
    TDX_PROPERTY_SIGNAL void hasWindowChanged();
    void frameChanged();

private:
    QCoro::Task<void> fetchLink(int seq);
    QCoro::Task<void> loadTranscript();
    QCoro::Task<void> sendRename(QString name);
    QCoro::Task<void> loadStats();
    void showNote(const QString &text, bool retry);
    void refresh(const QString &reason);
    void mediaOpened(double duration);
    void mediaFailed();
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

    PgRecHub &m_hub;
    SettingsStore &m_settings;
    Workspace &m_workspace;
    PgRecRow m_row;
    bool m_embedded = false;
    std::unique_ptr<tandro::playback::MediaPlayer> m_player;
    Clock m_clock;
    PgRecShare *m_share = nullptr;
    QTimer m_timer;
    QImage m_frame;
    QString m_title;
    QString m_meta;
    bool m_waitOn = true;
    QString m_note;
    bool m_canRetry = false;
    bool m_playing = false;
    double m_pos = 0;
    double m_dur = 0;
    QString m_speedName = QStringLiteral("1x");
    double m_rate = 1.0;
    bool m_muted = false;
    double m_volume = 100.0;
    int m_tab = 0;
    int m_trState = 1;
    QStringList m_paragraphs;
    bool m_trRtl = false;
    bool m_dlAllowed = false;
    QString m_dlUrl;
    int m_playState = 0;
    int m_seq = 0;
    bool m_opened = false;
    bool m_closed = false;
    bool m_itemHandled = false;
    double m_resumeSec = 0;
    double m_lastPos = 0;
    QDateTime m_lastLink;
    int m_stuckSec = 0;
    int m_ticks = 0;
    bool m_resumeAsked = false;
    PgRecDownload *m_download = nullptr;
    QString m_metaBase;
    QString m_statsText = QStringLiteral("Loading\u2026");
    bool m_statsAsked = false;
    QString m_renameNote;
    bool m_renameShown = false;
    int m_renaming = 0;
    QPointer<QWindow> m_window;
    bool m_full = false;
    bool m_mini = false;
    QRect m_savedFrame;
    QSize m_savedMin;

    void leaveMini();
    void rememberMini();
    TdxPropertySignals m_propertySignals;
};
