/*
 * Joins the chat model to the shell through two small adapters, ChatHost for what the model asks
 * and ToastsEnv for what the notification rules ask. start() hands both over, begins polling once
 * a token exists, and binds the chat shortcuts and the signals that open a conversation. The cue,
 * the text size and the sharing state are static helpers that look up the current meeting or
 * settings on each call, so nothing here has to be told when a meeting starts or ends.
 */
#include "ShChatWiring.h"

#include "CaptionSettings.h"
#include "NotifySettings.h"
#include "AudioSettings.h"
#include "Announcer.h"
#include "AppState.h"
#include "MeetingSession.h"
#include "MtShareControl.h"
#include "MtSounds.h"
#include "SettingsStore.h"
#include "StA11y.h"
#include "StWindowController.h"
#include "PgChatKeys.h"
#include "PgChatModel.h"
#include "PgChatToasts.h"
#include "PgContactsModel.h"
#include "PgRecHub.h"
#include "ShAreaEvents.h"
#include "ShHomeModel.h"
#include "ShToasts.h"
#include "StShortcutCenter.h"
#include "SystemNotifier.h"
#include "TdxShortcuts.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <optional>

namespace {
constexpr int kChatPage = 23;
constexpr qint64 kCueGapMs = 400;
MtSounds *g_sounds = nullptr;
std::function<qint64()> g_clockMs;

// Goes by the app's route, while sharingScreen() and cues() go by MeetingSession::current(). The
// two are separate sources, so code that needs the session still has to check it for null.
bool inMeeting()
{
    return AppState::shared().route().kind == AppRoute::Kind::Meeting;
}

class ChatHost final : public PgChatModel::Host
{
public:
    bool appActive() const override { return QGuiApplication::applicationState() == Qt::ApplicationActive; }
    void openSettings() override { StWindowController::openLater(QStringLiteral("Chat")); }
    void openRecording(const QString &id) override { PgRecHub::shared().openRecording(id); }
};

// The notification rules read the app's windows, the meeting and the presence.
class ToastsEnv final : public PgChatToasts::Env
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    bool appHidden() const override { return ShToasts::appHidden(); }
    bool inMeeting() const override { return ::inMeeting(); }
    bool sharing() const override { return ShChatWiring::sharingScreen(); }
    int presence() const override { return ShHomeModel::shared().presence(); }
    QString meetingId() const override
    {
        // Outside the meeting route the id is empty even if a session object still exists.
        const MeetingSession *session = ::inMeeting() ? MeetingSession::current() : nullptr;
        return session ? session->meetingId() : QString();
    }
    void card(int kind, const QString &id, const QString &title, const QString &sender, const QString &preview) override
    {
        ShToasts::shared().show(kind, id, title, sender, preview);
    }
    void sound() override { ShChatWiring::playChatCue(); }
};
} // namespace

bool ShChatWiring::sharingScreen()
{
    // Either link of the chain may be null, with no session or a session without a share
    // controller; both count as not sharing.
    const MeetingSession *session = MeetingSession::current();
    const MtShareControl *share = session ? session->shareController() : nullptr;
    return share && share->isSharing();
}

// The player is kept as a bare pointer and is not owned. Pass null before it goes away, and cues()
// falls back to the app's own.
void ShChatWiring::setSounds(MtSounds *sounds, std::function<qint64()> clockMs)
{
    g_sounds = sounds;
    g_clockMs = std::move(clockMs);
}

void ShChatWiring::playChatCue()
{
    // Empty until the first cue, so that one is never held back by the gap, even when the clock
    // starts near 0.
    static std::optional<qint64> last;
    // Checked before the time is noted, so a cue muted by the setting does not hold back the next
    // one.
    if (!NotifySettings::read(SettingsStore::shared()).chatSound)
        return;
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    // With a cue played at 1000, one at 1399 is dropped and one at 1400 plays. A dropped cue
    // leaves the stored time alone, so a steady run of messages still sounds now and then instead
    // of staying silent until it stops.
    const qint64 now = g_clockMs ? g_clockMs() : steady.elapsed();
    if (last && now - *last < kCueGapMs)
        return;
    last = now;
    cues().play(MtSounds::Chat, AudioSettings::read(SettingsStore::shared()).speakerId);
}

MtSounds &ShChatWiring::cues()
{
    const MeetingSession *session = MeetingSession::current();
    return session ? session->sounds() : (g_sounds ? *g_sounds : MtSounds::shared());
}

bool ShChatWiring::stepTextSize(int step)
{
    if (!inMeeting() && !PgChatModel::shared().visible())
        return false;
    SettingsStore &s = SettingsStore::shared();
    const QString &key = A11ySettings::kChatScale;
    // Step 0 is the reset: it writes 100 whatever the current size is, without looking at the list
    // of scales.
    if (step == 0) {
        s.set(key, QJsonValue(100));
        return true;
    }
    const QList<int> scales = StA11y::scales();
    const int at = StA11y::scaleIndex(A11ySettings::read(s).chatScale);
    // With five sizes and the last one (index 4) in use, a step of 1 gives 5, which is clamped
    // back to 4. The list must not be empty, or the upper bound would fall below the lower one.
    const int next = std::clamp(at + step, 0, int(scales.size()) - 1);
    // At either end the key is still taken, and nothing is written.
    if (next != at)
        s.set(key, QJsonValue(scales.at(next)));
    return true;
}

void ShChatWiring::start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    PgChatModel &model = PgChatModel::shared();
    // Host and environment are static because the objects below use them after start() has
    // returned.
    static ChatHost host;
    model.setHost(&host);
    static ToastsEnv env;
    auto *toasts = new PgChatToasts(model, env, AppState::shared(), SettingsStore::shared(), SystemNotifier::shared(),
                                    Announcer::shared(), &model);
    PgChatToasts::setShared(toasts);
    model.setAfterList([toasts](PgChatModel &m) { toasts->afterList(m); });
    // Runs on every token change. Signing out leaves an empty token and does nothing here; each
    // later token calls start() again and polls at once.
    auto startWhenSignedIn = [toasts] {
        if (!AppState::shared().token().value_or(QString()).isEmpty()) {
            toasts->start();
            toasts->poll();
        }
    };
    QObject::connect(&AppState::shared(), &AppState::tokenChanged, toasts, startWhenSignedIn);
    // The signal only reports later changes, so a token that is already there at launch needs this
    // direct call.
    startWhenSignedIn();
    // The chat shortcuts the app binds act on the chat page.
    for (const QString &name : PgChatKeys::actions())
        if (const auto id = TdxShortcuts::fromRaw(name))
            StShortcutCenter::shared().setAction(*id, [name](int) { return PgChatModel::shared().keys()->run(name); });
    StShortcutCenter::shared().setAction(TdxShortcuts::Id::chatBigger, [](int) { return stepTextSize(1); });
    StShortcutCenter::shared().setAction(TdxShortcuts::Id::chatSmaller, [](int) { return stepTextSize(-1); });
    StShortcutCenter::shared().setAction(TdxShortcuts::Id::chatReset, [](int) { return stepTextSize(0); });
    // A clicked card asks for its conversation; the shell then shows the chat page.
    const auto openChat = [](int kind, const QString &id) {
        // A negative kind or an empty id opens no conversation and only brings up the chat page. A
        // conversation that is already selected is not opened a second time.
        PgChatModel &m = PgChatModel::shared();
        if (kind >= 0 && !id.isEmpty() && (m.selKind() != kind || m.selId() != id))
            m.open(kind, id, false);
        ShAreaEvents::shared().chatTabAsked();
    };
    QObject::connect(&ShToasts::shared(), &ShToasts::chatOpened, toasts, openChat);
    QObject::connect(toasts, &PgChatToasts::chatOpened, toasts, openChat);
    // The Contacts page opened a direct chat: the shell shows the chat page.
    QObject::connect(&PgContactsModel::shared(), &PgContactsModel::directChatOpened, toasts, [](const QString &) {
        // Works even before ShAreaEvents has started, when chatTabAsked() would drop the request.
        ShHomeModel::shared().navTo(kChatPage);
        ShAreaEvents::shared().chatTabAsked();
    });
}
