/*
 * Runs one recording from link to playback. start() asks for a link, fetchLink() hands the address
 * to the media player, and tick() then polls that player: it alone notices that the media opened,
 * failed or stalled, so loading never ends in playback unless ticks run. A stall or late failure
 * goes through refresh(), which notes the position and asks again. Requests are coroutines that
 * check after each wait whether the object still exists and is not released. m_closed, set once by
 * release(), turns later calls such as seek() or askLink() into no-ops.
 */
#include "PgRecPlayerState.h"

#include "MediaPlayer.h"
#include "PgApi.h"
#include "PgDate.h"
#include "PgOpen.h"
#include "PgRecDownload.h"
#include "PgRecHub.h"
#include "PgRecK.h"
#include "PgRecShare.h"
#include "RecordingSettings.h"
#include "SettingsFields.h"
#include "TdxLog.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

using tandro::playback::MediaPlayer;

namespace {

// tick() counts on this value: its 20 ticks of 250 ms make the 5 seconds it adds to m_stuckSec, so
// a change here needs a change there.
constexpr int kTickMs = 250;

// The names go to the view and are also the keys chooseSpeed() compares, so they must match
// exactly; m_speedName starts as "1x", the entry for the starting rate 1.0.
const QList<QPair<QString, double>> &speeds()
{
    static const QList<QPair<QString, double>> table = {{QStringLiteral("0.5x"), 0.5},
                                                        {QStringLiteral("1x"), 1.0},
                                                        {QStringLiteral("1.25x"), 1.25},
                                                        {QStringLiteral("1.5x"), 1.5},
                                                        {QStringLiteral("2x"), 2.0}};
    return table;
}

QString statsRefused(int status)
{
    if (status == 503)
        return QStringLiteral("Statistics are switched off.");
    return QStringLiteral("Statistics are not available right now.");
}

QString renameRefused(int status)
{
    if (status == 503)
        return QStringLiteral("Renaming is switched off.");
    return QStringLiteral("The name could not be saved.");
}

} // namespace

PgRecPlayerState::PgRecPlayerState(const PgRecRow &row, bool embedded, std::unique_ptr<MediaPlayer> player,
                                   PgRecHub &hub, SettingsStore &settings, Workspace &workspace, Pasteboard &pasteboard,
                                   Clock clock, QObject *parent)
    : QObject(parent)
    , m_hub(hub)
    , m_settings(settings)
    , m_workspace(workspace)
    , m_row(row)
    , m_embedded(embedded)
    , m_player(std::move(player))
    , m_clock(std::move(clock))
{
    m_propertySignals.follow(this);
    m_share = new PgRecShare(row.id, pasteboard, this);
    m_download = new PgRecDownload(this);
    connect(m_download, &PgRecDownload::changed, this, &PgRecPlayerState::changed);
    connect(m_download, &PgRecDownload::finished, this, [this](const QString &path, const QString &why) {
        if (path.isEmpty()) {
            TdxLog::line(QStringLiteral("recplayer: download failed: ") + why);
            PgOpen::url(m_workspace, m_hub.link(m_row.id));
            return;
        }
        TdxLog::line(QStringLiteral("recplayer: downloaded"));
        m_workspace.open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
    m_title = row.topic.isEmpty() ? QStringLiteral("Recording") : row.topic;
    m_playState = PgRecK::playState(row.status);
    QString name = row.creatorName;
    if (name.isEmpty() && row.mine)
        name = m_hub.meName();
    const auto created = PgRecK::isoDate(row.createdAt, 5);
    QStringList parts;
    for (const QString &p : {name, created ? PgDate::format(*created, QStringLiteral("MMM d, yyyy h:mm a")) : QString(),
                             PgRecK::duration(row.durationSec)}) {
        if (!p.isEmpty())
            parts.append(p);
    }
    m_meta = parts.join(QStringLiteral(" \u00B7 "));
    // Kept without the view count, so that loadStats() can build the line from it afresh and a
    // second answer does not add a second count.
    m_metaBase = m_meta;
    m_player->onFrame([this](const QImage &image) {
        m_frame = image;
        emit frameChanged();
    });
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &PgRecPlayerState::tick);
}

PgRecPlayerState::~PgRecPlayerState()
{
    release();
}

QStringList PgRecPlayerState::speedNames()
{
    QStringList out;
    for (const auto &[name, rate] : speeds())
        out.append(name);
    return out;
}

void PgRecPlayerState::setTab(int tab)
{
    if (m_closed || tab == m_tab)
        return;
    m_tab = tab;
    emit changed();
}

void PgRecPlayerState::setAutoTick(bool on)
{
    if (on && !m_closed)
        m_timer.start();
    else
        m_timer.stop();
}

void PgRecPlayerState::start()
{
    if (m_closed)
        return;
    // The view count belongs to the meta line, not just the statistics tab, so the owner's numbers
    // are fetched before that tab is visited; m_statsAsked keeps statsTab() from asking twice.
    if (m_playState == 0 && m_row.mine && !m_statsAsked) {
        m_statsAsked = true;
        loadStats();
    }
    if (!m_row.localFile.isEmpty()) {
        m_trState = 4;
        emit changed();
        askLink();
        return;
    }
    m_trState = 1;
    // Asked for before the switch, so a recording whose video is deleted or still processing can
    // show its transcript all the same.
    loadTranscript();
    switch (m_playState) {
    case 3:
        showNote(QStringLiteral("This recording could not be finished."), false);
        break;
    case 2:
        showNote(QStringLiteral("Video deleted"), false);
        break;
    case 1:
        showNote(QStringLiteral("Processing"), false);
        break;
    default:
        askLink();
    }
}

void PgRecPlayerState::retry()
{
    if (m_closed)
        return;
    m_note.clear();
    m_waitOn = true;
    emit changed();
    askLink();
}

void PgRecPlayerState::showNote(const QString &text, bool retry)
{
    m_waitOn = false;
    m_note = text;
    m_canRetry = retry;
    emit changed();
}

void PgRecPlayerState::askLink()
{
    if (m_closed)
        return;
    // A new number makes every earlier fetchLink() still waiting drop its answer: with requests 1
    // and 2 under way, only 2 may set the source.
    ++m_seq;
    // The link's age runs from the request, not the answer; the 20 and 60 second limits in
    // mediaFailed() and tick() are measured from here.
    m_lastLink = now();
    m_opened = false;
    if (!m_row.localFile.isEmpty()) {
        m_itemHandled = false;
        m_player->setSource(QUrl::fromLocalFile(m_row.localFile).toString());
        m_player->play();
        TdxLog::line(QStringLiteral("recplayer: playing a recording on this computer"));
        emit changed();
        return;
    }
    fetchLink(m_seq);
}

QCoro::Task<void> PgRecPlayerState::fetchLink(int seq)
{
    QPointer<PgRecPlayerState> self(this);
    const PgEnv env =
        co_await PgApi::send(QStringLiteral("POST"),
                             QStringLiteral("/recordings/") + QString::fromLatin1(QUrl::toPercentEncoding(m_row.id)) +
                                 QStringLiteral("/media-link"),
                             QJsonValue(QJsonObject()));
    // The object may be gone after the wait, so self is tested before any member is read; then a
    // release or a newer request voids the answer.
    if (!self || m_closed || seq != m_seq)
        co_return;
    const QJsonObject body = PgRecK::jsonObject(env.body).value_or(QJsonObject());
    const QString code = body.value(QStringLiteral("code")).toString();
    const QString url = env.ok ? body.value(QStringLiteral("url")).toString() : QString();
    const bool allowed = env.ok && body.value(QStringLiteral("downloadAllowed")).isBool() &&
                         body.value(QStringLiteral("downloadAllowed")).toBool();
    const QUrl parsed(url, QUrl::StrictMode);
    if (!url.isEmpty() && parsed.isValid() && !parsed.scheme().isEmpty()) {
        m_dlUrl = allowed ? url + QStringLiteral("&dl=1") : QString();
        m_dlAllowed = allowed;
        m_itemHandled = false;
        m_player->setSource(url);
        m_player->play();
        TdxLog::line(QStringLiteral("recplayer: link ok (HTTP %1, expires %2)")
                         .arg(env.status)
                         .arg(body.value(QStringLiteral("expiresAt")).toString()));
        emit changed();
        co_return;
    }
    TdxLog::line(QStringLiteral("recplayer: link failed (HTTP %1, code \"%2\")").arg(env.status).arg(code));
    // Retry is offered where the same request may succeed later. Switched-off playback, a lost
    // sign-in and a missing recording get a note without it.
    if (env.status == 503 && code == u"RECORDING_PLAYBACK_DISABLED")
        showNote(QStringLiteral("Recording playback is switched off."), false);
    else if (env.status == 503)
        showNote(kCannotPlay, true);
    else if (env.status == 401)
        showNote(QStringLiteral("Sign in again to play this recording."), false);
    else if (env.status == 404)
        showNote(QStringLiteral("This recording is not available to play."), false);
    else
        showNote(kCannotPlay, true);
}

void PgRecPlayerState::tick()
{
    if (m_closed || m_playState != 0)
        return;
    m_player->poll();
    const double t = m_player->position();
    if (std::isfinite(t)) {
        m_pos = t;
        // Zero does not count as a last position: a player just given a new source can report 0,
        // and m_lastPos must still hold the place to resume from and to save.
        if (t > 0)
            m_lastPos = t;
    }
    // Stays 0 without an item or a finite length; seek() and togglePlay() take 0 as an unknown end
    // and skip their end checks.
    double d = 0;
    if (m_player->hasItem()) {
        d = m_player->duration();
        d = std::isfinite(d) && d > 0 ? d : 0;
        if (m_itemHandled) {
            // An error after opening counts once playback is paused. Handling it stops the next
            // tick from doing it again: refresh() clears m_opened, showNote() fills m_note.
            if (m_opened && !m_player->error().isEmpty() &&
                m_player->timeControl() == MediaPlayer::TimeControl::Paused && m_note.isEmpty()) {
                m_player->setSource(QString());
                mediaFailed();
            }
        } else if (m_player->status() == MediaPlayer::ItemStatus::Ready) {
            m_itemHandled = true;
            mediaOpened(d);
        } else if (m_player->status() == MediaPlayer::ItemStatus::Failed) {
            m_itemHandled = true;
            mediaFailed();
        }
    }
    m_dur = d;
    m_playing = m_player->timeControl() != MediaPlayer::TimeControl::Paused;
    m_muted = m_player->muted();
    emit changed();
    // The stall check runs at every 20th tick, about 5 seconds apart. A check that finds the
    // player not waiting sets the count back, so it takes four in a row to reach the limit: 5, 10,
    // 15, 20.
    if (++m_ticks % 20 != 0 || !m_opened)
        return;
    if (m_player->timeControl() != MediaPlayer::TimeControl::Waiting) {
        m_stuckSec = 0;
        return;
    }
    m_stuckSec += 5;
    // A link asked for within the last minute is kept, however long the stall; the count goes on
    // rising, and the refresh comes at the first waiting check after that.
    if (m_stuckSec >= 20 && m_lastLink.secsTo(now()) > 60) {
        m_stuckSec = 0;
        refresh(QStringLiteral("stalled"));
    }
}

void PgRecPlayerState::refresh(const QString &reason)
{
    if (m_closed)
        return;
    m_resumeSec = m_lastPos;
    TdxLog::line(
        QStringLiteral("recplayer: asking for a fresh link (%1), resume at %2 s").arg(reason).arg(qint64(m_resumeSec)));
    m_waitOn = true;
    emit changed();
    askLink();
}

void PgRecPlayerState::mediaOpened(double d)
{
    m_opened = true;
    m_stuckSec = 0;
    m_waitOn = false;
    double a = m_resumeSec;
    m_resumeSec = 0;
    // The stored position is looked up once per player, at the first opening that has no resume
    // point from refresh(). It must lie more than 10 seconds from both ends: in a 600 second
    // recording 300 is used, while 8 and 595 start from the beginning. With an unknown length it
    // is not used.
    if (a <= 0 && !m_resumeAsked) {
        m_resumeAsked = true;
        const double s = double(RecordingsPageSettings::resumeAt(m_settings, m_row.id));
        if (d > 0 && d - 10 > s && s > 10)
            a = s;
    }
    if (a > 0)
        m_player->seek(a);
    m_player->play();
    if (m_rate != 1.0)
        m_player->setRate(m_rate);
    TdxLog::line(QStringLiteral("recplayer: playing (from %1 s)").arg(qint64(a)));
    emit changed();
}

void PgRecPlayerState::mediaFailed()
{
    TdxLog::line(QStringLiteral("recplayer: media failed at %1 s").arg(qint64(m_lastPos)));
    // The age test breaks a loop: a fresh link whose media fails within 20 seconds gives a note
    // with retry instead of yet another request. Media that did not open also ends in the note.
    if (m_opened && m_lastLink.secsTo(now()) > 20)
        refresh(QStringLiteral("media failed"));
    else
        showNote(kCannotPlay, true);
}

void PgRecPlayerState::togglePlay()
{
    if (m_closed || m_playState != 0)
        return;
    if (m_player->timeControl() == MediaPlayer::TimeControl::Playing) {
        m_player->pause();
    } else {
        // Within half a second of the end, play starts over: at 59.6 of 60 seconds it goes to 0,
        // at 59.4 it goes on.
        if (m_dur > 0 && m_pos >= m_dur - 0.5)
            m_player->seek(0);
        m_player->play();
        if (m_rate != 1.0)
            m_player->setRate(m_rate);
    }
    m_playing = m_player->timeControl() != MediaPlayer::TimeControl::Paused;
    emit changed();
}

void PgRecPlayerState::seek(double x)
{
    if (m_closed || m_playState != 0)
        return;
    if (m_dur > 0 && x > m_dur)
        x = m_dur;
    if (x < 0)
        x = 0;
    // Set without waiting for a tick, so quick key presses add up: two presses of Right from 30
    // seconds ask for 35 and then 40.
    m_pos = x;
    m_player->seek(x);
    emit changed();
}

void PgRecPlayerState::chooseSpeed(const QString &name)
{
    if (m_closed)
        return;
    // An unknown name matches no entry and changes nothing. While paused the rate is only stored,
    // and togglePlay() or mediaOpened() applies it after play().
    for (const auto &[title, rate] : speeds()) {
        if (title != name)
            continue;
        m_rate = rate;
        m_speedName = title;
        if (m_player->timeControl() != MediaPlayer::TimeControl::Paused)
            m_player->setRate(rate);
        emit changed();
    }
}

void PgRecPlayerState::setVolume(double volume)
{
    if (m_closed)
        return;
    // The view's scale is 0 to 100, the media player's 0 to 1: 35 becomes 0.35. Zero also mutes,
    // and a value above it lifts a mute set with toggleMute().
    m_volume = std::clamp(volume, 0.0, 100.0);
    m_player->setVolume(m_volume / 100);
    m_player->setMuted(m_volume <= 0);
    m_muted = m_player->muted();
    emit changed();
}

void PgRecPlayerState::toggleMute()
{
    if (m_closed)
        return;
    m_player->setMuted(!m_player->muted());
    m_muted = m_player->muted();
    emit changed();
}

bool PgRecPlayerState::key(int key, int modifiers)
{
    if (m_closed)
        return false;
    // Escape is handled before the modifier and playability tests, so the user can leave full
    // screen or the small window even when the recording cannot play. In the normal window it
    // returns false and leaves the key to others.
    if (key == Qt::Key_Escape) {
        if (!m_full && !m_mini)
            return false;
        setView(0);
        return true;
    }
    if (key != Qt::Key_Space && key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_M && key != Qt::Key_F)
        return false;
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (m_playState != 0)
        return false;
    if (key == Qt::Key_Space)
        togglePlay();
    else if (key == Qt::Key_Left)
        seek(m_pos - 5);
    else if (key == Qt::Key_Right)
        seek(m_pos + 5);
    else if (key == Qt::Key_F)
        setView(m_full ? 0 : 1);
    else
        toggleMute();
    return true;
}

void PgRecPlayerState::setWindow(QWindow *window)
{
    m_window = window;
    emit changed();
}

QRect PgRecPlayerState::miniFrame(const QRect &normal, double widthWish, double left, double top,
                                  const QList<QRect> &screens)
{
    const int w = widthWish > 1280 || widthWish < 240 ? 400 : int(widthWish);
    // A width of 400 gives 225 plus 28, so 253; the smallest, 240, gives 163, the minimum size
    // setView() sets.
    const int h = int(std::lround(w * 9.0 / 16.0)) + 28;
    // QRect::right() is the last column inside, hence the 1: a window at 100 that is 1000 wide
    // ends at 1100, and a 400 wide frame starts at 700.
    QRect frame(normal.right() + 1 - w, normal.top(), w, h);
    // Coordinates at or below -99999 count as no remembered place. One that touches no screen, for
    // instance after a monitor was unplugged, is dropped too, since the window would be out of
    // reach.
    if (left > -99999 && top > -99999) {
        const QRect remembered(int(left), int(top), w, h);
        if (std::any_of(screens.begin(), screens.end(), [&](const QRect &s) { return s.intersects(remembered); }))
            frame = remembered;
    }
    return frame;
}

void PgRecPlayerState::rememberMini()
{
    if (!m_window)
        return;
    const QRect f = m_window->geometry();
    const auto &fields = RecordingsPageSettings::fields();
    fields.write(m_settings, &RecordingsPageSettings::miniX, double(f.left()));
    fields.write(m_settings, &RecordingsPageSettings::miniY, double(f.top()));
    fields.write(m_settings, &RecordingsPageSettings::miniW, double(f.width()));
}

void PgRecPlayerState::leaveMini()
{
    m_mini = false;
    // Must come before the normal frame is put back, or the normal window's place would be stored
    // as the small one's.
    rememberMini();
    m_window->setFlag(Qt::WindowStaysOnTopHint, false);
    m_window->setMinimumSize(m_savedMin);
    if (m_savedFrame.width() > 0)
        m_window->setGeometry(m_savedFrame);
    m_window->show();
}

void PgRecPlayerState::setView(int mode)
{
    if (m_closed || !m_window)
        return;
    const bool inFull = m_window->visibility() == QWindow::FullScreen;
    // A change of the on-top flag makes the window anew on X11, and nothing gives it the
    // keyboard back where no window manager does: Escape would reach nobody.
    const bool hadKeys = m_window->isActive();
    if (mode == 1) {
        if (m_mini)
            leaveMini();
        if (!inFull)
            m_window->showFullScreen();
    } else if (mode == 2) {
        // Full screen ends before the geometry is read, since m_savedFrame is what leaveMini()
        // later returns to.
        if (inFull)
            m_window->showNormal();
        // Asking for the small window twice must not save again: the small frame would replace the
        // normal one.
        if (!m_mini) {
            m_savedFrame = m_window->geometry();
            m_mini = true;
            m_savedMin = m_window->minimumSize();
            m_window->setMinimumSize(QSize(240, 163));
            QList<QRect> screens;
            for (QScreen *sc : QGuiApplication::screens())
                screens.append(sc->availableGeometry());
            const RecordingsPageSettings page = RecordingsPageSettings::read(m_settings);
            m_window->setFlag(Qt::WindowStaysOnTopHint, true);
            m_window->setGeometry(miniFrame(m_savedFrame, page.miniW, page.miniX, page.miniY, screens));
            m_window->show();
            TdxLog::line(QStringLiteral("recplayer: small floating window"));
        }
    } else {
        if (inFull)
            m_window->showNormal();
        if (m_mini)
            leaveMini();
    }
    m_full = mode == 1;
    if (hadKeys && !m_window->isActive())
        m_window->requestActivate();
    emit changed();
}

void PgRecPlayerState::release()
{
    if (m_closed)
        return;
    m_closed = true;
    m_timer.stop();
    // A player that never got to play leaves the stored position as it was. Fractions are cut:
    // 83.7 is stored as 83.
    if (m_opened && !m_row.id.isEmpty() && m_lastPos > 0)
        RecordingsPageSettings::setResumeAt(m_settings, m_row.id, qint64(m_lastPos));
    m_player->pause();
    m_player->setSource(QString());
    if (m_mini)
        rememberMini();
    m_window = nullptr;
    TdxLog::line(QStringLiteral("recplayer: closed, player paused"));
}

QCoro::Task<void> PgRecPlayerState::loadTranscript()
{
    QPointer<PgRecPlayerState> self(this);
    const PgRecTrText tr = co_await m_hub.fetchTranscript(m_row);
    if (!self || m_closed)
        co_return;
    m_trState = tr.state;
    m_paragraphs = PgRecK::paragraphs(tr.text);
    m_trRtl = PgRecK::mostlyRtl(tr.text);
    emit changed();
}

bool PgRecPlayerState::downloading() const
{
    return m_download->running();
}

double PgRecPlayerState::dlProgress() const
{
    return m_download->progress();
}

void PgRecPlayerState::download()
{
    if (m_closed || m_dlUrl.isEmpty() || PgRecDownload::anyRunning())
        return;
    const auto created = PgRecK::isoDate(m_row.createdAt, 3);
    const QDate day = created ? created->toLocalTime().date() : QDate::currentDate();
    if (!m_download->start(m_dlUrl, PgRecDownload::downloadsFolder(), PgRecDownload::baseName(m_title, day)))
        PgOpen::url(m_workspace, m_hub.link(m_row.id));
}

void PgRecPlayerState::openInBrowser()
{
    if (!m_closed)
        PgOpen::url(m_workspace, m_hub.link(m_row.id));
}

void PgRecPlayerState::setRenameShown(bool shown)
{
    if (m_closed || shown == m_renameShown)
        return;
    m_renameShown = shown;
    emit changed();
}

void PgRecPlayerState::rename(const QString &name)
{
    if (!m_closed)
        sendRename(name.left(200));
}

// The name is taken by value because the coroutine outlives the call: rename() passes a temporary,
// and a reference to it would dangle after the wait.
QCoro::Task<void> PgRecPlayerState::sendRename(QString name)
{
    QPointer<PgRecPlayerState> self(this);
    ++m_renaming;
    // Built before the wait: GCC 12 cannot keep a braced list's literals across co_await.
    QJsonObject body;
    body.insert(QStringLiteral("title"), name);
    const QString path = QStringLiteral("/recordings/") + QString::fromLatin1(QUrl::toPercentEncoding(m_row.id)) +
                         QStringLiteral("/title");
    const PgEnv env = co_await PgApi::send(QStringLiteral("PATCH"), path, QJsonValue(body));
    if (!self)
        co_return;
    // Counted down before the m_closed test, so the count returns to zero even when the player was
    // released during the request.
    --m_renaming;
    if (m_closed)
        co_return;
    TdxLog::line(QStringLiteral("recplayer: rename (HTTP %1)").arg(env.status));
    const auto answer = PgRecK::jsonObject(env.body);
    if (env.ok && answer) {
        const QString topic = answer->value(QStringLiteral("topic")).toString();
        m_title = topic.isEmpty() ? name : topic;
        m_renameNote.clear();
        m_renameShown = false;
    } else {
        m_renameNote = renameRefused(env.status);
    }
    emit changed();
}

void PgRecPlayerState::statsTab()
{
    setTab(2);
    if (m_closed || m_statsAsked)
        return;
    m_statsAsked = true;
    loadStats();
}

QCoro::Task<void> PgRecPlayerState::loadStats()
{
    QPointer<PgRecPlayerState> self(this);
    ++m_renaming;
    const QString path = QStringLiteral("/recordings/") + QString::fromLatin1(QUrl::toPercentEncoding(m_row.id)) +
                         QStringLiteral("/stats");
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), path);
    if (!self)
        co_return;
    --m_renaming;
    if (m_closed)
        co_return;
    const auto answer = PgRecK::jsonObject(env.body);
    if (env.ok && answer) {
        // A missing group or a value that is not a number reads as 0, so an incomplete answer
        // still gives a full text.
        auto number = [&](const char *group, const char *key) {
            const QJsonValue v = answer->value(QLatin1StringView(group)).toObject().value(QLatin1StringView(key));
            return v.isDouble() ? qint64(v.toDouble()) : qint64(0);
        };
        const qint64 views = number("totals", "views");
        m_statsText =
            QStringLiteral("All time: %1 views \u00B7 %2 downloads\nLast 30 days: %3 views \u00B7 %4 downloads")
                .arg(views)
                .arg(number("totals", "downloads"))
                .arg(number("range", "views"))
                .arg(number("range", "downloads"));
        m_meta = m_metaBase + (m_metaBase.isEmpty() ? QString() : QStringLiteral(" \u00B7 ")) + QString::number(views) +
                 (views == 1 ? QStringLiteral(" view") : QStringLiteral(" views"));
    } else {
        m_statsText = statsRefused(env.status);
        // Asked again at the next visit of the tab, unless the service switched them off.
        m_statsAsked = env.status == 503;
    }
    emit changed();
}

QString PgRecPlayerState::sizeText() const
{
    // A megabyte is 1048576 bytes here and the figure is rounded: 52428800 gives 50, and anything
    // under half a megabyte shows as 0.
    return m_row.sizeBytes > 0 ? QString::asprintf("   %.0f MB", m_row.sizeBytes / 1048576.0) : QString();
}

QString PgRecPlayerState::clockText() const
{
    return m_row.durationSec > 0 ? PgRecK::clock(m_row.durationSec) : QString();
}
