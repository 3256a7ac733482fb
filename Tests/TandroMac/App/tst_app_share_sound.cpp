#include "AppMeeting.h"
#include "XvfbMain.h"

#include "Goertzel.h"
#include "TonePlayer.h"

#include "PrivatePulse.h"
#include "QmlWarnings.h"
#include "ScBarMenu.h"
#include "ScFlyout.h"
#include "ScPicker.h"
#include "ScShareBar.h"
#include "ShareController.h"
#include "ScSoundMic.h"
#include "QuickFind.h"
#include "TestEnv.h"

#include "MediaHooks.h"
#include "RemoteParticipant.h"
#include "AudioTrack.h"
#include "ScreenCapture.h"
#include "TrackPublication.h"
#include "AudioDeviceManager.h"
#include "LocalParticipant.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <mutex>

namespace {

// What a viewer hears of a track, each channel apart.
class Listener final : public tandro::room::AudioRenderer
{
public:
    void render(const tandro::room::AudioBuffer &b) override
    {
        std::lock_guard g(m_lock);
        m_samples.insert(m_samples.end(), b.channel(0), b.channel(0) + b.frames);
        const float *right = b.channels > 1 ? b.channel(1) : b.channel(0);
        m_right.insert(m_right.end(), right, right + b.frames);
        m_fewestChannels = std::min(m_fewestChannels, b.channels);
    }
    std::vector<float> samples()
    {
        std::lock_guard g(m_lock);
        return m_samples;
    }
    std::vector<float> right()
    {
        std::lock_guard g(m_lock);
        return m_right;
    }
    int fewestChannels()
    {
        std::lock_guard g(m_lock);
        return m_fewestChannels;
    }

private:
    std::mutex m_lock;
    std::vector<float> m_samples;
    std::vector<float> m_right;
    int m_fewestChannels = 2;
};

std::shared_ptr<tandro::room::TrackPublication> sharedSoundOf(MeetingSession &viewer, const QString &sid = {})
{
    if (!viewer.room())
        return nullptr;
    for (const auto &p : viewer.room()->remoteParticipants())
        for (const auto &pub : p->trackPublications())
            if (pub->source() == tandro::room::TrackSource::ScreenShareAudio && (sid.isEmpty() || pub->sid() == sid))
                return pub;
    return nullptr;
}

QQuickWindow *windowTitled(const QString &title)
{
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->title() == title && w->isVisible())
            return qobject_cast<QQuickWindow *>(w);
    return nullptr;
}

// A click in the middle of a visible named item, as the user makes it.
bool clickItem(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = window ? findItem(window->contentItem(), name) : nullptr;
    if (!item || !item->isVisible())
        return false;
    clickMiddle(window, item);
    return true;
}

QStringList rowIds(const ScBarMenu &menu)
{
    QStringList out;
    for (const ScMenuRowData &r : menu.rows())
        out << (r.kind == ScMenuRowData::Separator ? QStringLiteral("-") : r.id);
    return out;
}

// The sharer's own publication of its computer sound.
QString publishedSound(MeetingSession &sharer)
{
    for (const auto &pub : sharer.room()->localParticipant().trackPublications())
        if (pub->source() == tandro::room::TrackSource::ScreenShareAudio)
            return pub->sid();
    return {};
}

} // namespace

// Computer sound in a screen share as the app wires it, on tandro-room and a sound server of
// the test's own: another program plays a tone, the teacher shares the screen with "Share
// sound", and the second seat receives a second audio track carrying that tone.
class TestAppShareSound : public QObject
{
    Q_OBJECT

    PrivatePulse m_pulse;
    TonePlayer m_tone;
    std::unique_ptr<AppMeeting> m_app;
    std::unique_ptr<MeetingSession> m_bea;

    ShareController *openMeeting()
    {
        MeetingJoin join = AppMeeting::hostJoin(QStringLiteral("Ada"));
        join.micOn = false;
        MeetingSession *teacher = AppMeeting::opens(join);
        if (!teacher || !TestEnv::waitFor([teacher] { return teacher->inRoom() && connected(*teacher); }, 20000))
            return nullptr;
        if (!m_app->guestJoins(m_bea, QStringLiteral("Bea")))
            return nullptr;
        return qobject_cast<ShareController *>(teacher->shareController());
    }

    // Every stream back on the speakers (the meeting's own playback never left them) and the
    // share's modules gone.
    bool routingUndone() const
    {
        const QString modules =
            m_pulse.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}).second;
        const QStringList streams = m_pulse.streamDevices(true);
        return !modules.contains(QStringLiteral("tandro_share_")) && !streams.isEmpty() &&
               streams.count(QStringLiteral("speakers")) == streams.size();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        if (!PrivatePulse::installed())
            QSKIP("no pulseaudio here");
        QVERIFY(m_pulse.start());
        QVERIFY(m_pulse.nullSink(QStringLiteral("speakers")) >= 0);
        QVERIFY(m_pulse.pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")}).first);
        // The computer's sound: another program's 1 kHz tone on the left, 1.5 kHz on the right.
        // Started once its stream is on the server, so it plays on the speakers from here on.
        QVERIFY(m_tone.start(1000, 1500));
        QCOMPARE(m_pulse.streamDevices(true), QStringList{QStringLiteral("speakers")});

        m_app = std::make_unique<AppMeeting>();
        QVERIFY(m_app->start());
        m_app->openWindows(&m_app->world.audio);
    }

    void init() { QVERIFY(!m_app->world.signInTeacher().isEmpty()); }

    void cleanup()
    {
        m_bea.reset();
        QVERIFY(AppMeeting::leave());
    }

    void cleanupTestCase()
    {
        m_app.reset();
        m_tone.stop();
        m_pulse.stop();
    }

    // The picker's "Share sound": the viewer gets the share's own audio track with the other
    // program's tones, each on its side; stopping takes the track away and the program back to
    // the speakers.
    void sharingWithSoundSendsASecondAudioTrack()
    {
        ShareController *share = openMeeting();
        QVERIFY(share);
        // What the other seat hears of the teacher's soft-muted microphone.
        auto softMutes = std::make_shared<QList<bool>>();
        m_bea->features()->dataChannel->onData([softMutes](const QString &topic, const QByteArray &payload,
                                                           const std::optional<QString> &) {
            if (topic == QLatin1String("mic_soft"))
                softMutes->append(QJsonDocument::fromJson(payload).object().value(QStringLiteral("muted")).toBool());
        });
        share->pickAndStart();
        ScPicker *picker = share->picker();
        QVERIFY(picker);
        QVERIFY(picker->soundAvailable());
        // The sound options' one item, "Stereo (high-fidelity)", switches the sound itself.
        QQuickWindow *pickerWindow = nullptr;
        QTRY_VERIFY((pickerWindow = windowTitled(QStringLiteral("Share screen"))));
        QVERIFY(QTest::qWaitForWindowExposed(pickerWindow));
        QVERIFY(!picker->sound());
        QVERIFY(clickItem(pickerWindow, QStringLiteral("pickerSoundOptions")));
        QQuickItem *stereo = nullptr;
        QTRY_VERIFY((stereo = findItem(pickerWindow->contentItem(), QStringLiteral("pickerStereo"))) &&
                    stereo->isVisible() && stereo->height() > 0);
        QCOMPARE(stereo->property("checked").toBool(), false);
        QVERIFY(clickItem(pickerWindow, QStringLiteral("pickerStereo")));
        QTRY_VERIFY(picker->sound());
        picker->setTab(0);
        picker->setPicked(ScreenCapture::shared().sources(false).value(0).id);
        QVERIFY(picker->canShare());
        picker->share();
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 10000);
        QVERIFY(share->soundOn());
        // The program plays into the share's sink now; the loopback keeps it on the speakers too.
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.streamDevices(true).join(u' ').contains(QStringLiteral("tandro_share_")),
                                 10000);

        std::shared_ptr<tandro::room::TrackPublication> pub;
        QTRY_VERIFY_WITH_TIMEOUT((pub = sharedSoundOf(*m_bea)) && pub->track(), 20000);
        auto track = std::dynamic_pointer_cast<tandro::room::AudioTrack>(pub->track());
        QVERIFY(track);
        Listener listener;
        track->addRenderer(&listener);
        std::vector<float> heard;
        QTRY_VERIFY_WITH_TIMEOUT(!(heard = lastSounding(listener.samples(), 24000)).empty(), 20000);
        const size_t began = listener.samples().size();
        QTRY_VERIFY_WITH_TIMEOUT(listener.samples().size() >= began + 48000, 10000);
        heard = lastSounding(listener.samples(), 24000);
        const std::vector<float> right = lastSounding(listener.right(), 24000);
        QVERIFY(!heard.empty() && !right.empty());
        track->removeRenderer(&listener);
        // Stereo all the way: two channels arrive, each with its own tone and little of the other.
        QCOMPARE(listener.fewestChannels(), 2);
        const double tone = medianToneShare(heard, 1000, 48000);
        QVERIFY2(tone > 0.2, qPrintable(QString::number(tone)));
        const double rightTone = medianToneShare(right, 1500, 48000);
        QVERIFY2(rightTone > 0.2, qPrintable(QString::number(rightTone)));
        QVERIFY2(medianToneShare(heard, 1500, 48000) < 0.05, qPrintable(QString::number(medianToneShare(heard, 1500, 48000))));
        QVERIFY2(medianToneShare(right, 1000, 48000) < 0.05, qPrintable(QString::number(medianToneShare(right, 1000, 48000))));

        // The teacher's microphone was muted: its track is open but silent at the mixer, the
        // buttons still show it off, and the other seat heard of it.
        MeetingSession *teacher = share->meetingSession();
        QVERIFY(teacher && teacher != m_bea.get());
        QTRY_VERIFY(ScSoundMic::shared().softMuted() && !ScSoundMic::shared().opening());
        QCOMPARE(m_app->world.audio.microphoneVolume(), 0.0f);
        QVERIFY(teacher->room()->localParticipant().isMicrophoneEnabled());
        QVERIFY(!teacher->features()->localMedia->micOn());
        QTRY_COMPARE_WITH_TIMEOUT(softMutes->value(0), true, 10000);
        // The microphone button unmutes the voice without touching the track, and mutes it again.
        teacher->features()->localMedia->toggleMic();
        QVERIFY(teacher->features()->localMedia->micOn());
        QCOMPARE(m_app->world.audio.microphoneVolume(), 1.0f);
        QTRY_VERIFY_WITH_TIMEOUT(!softMutes->isEmpty() && !softMutes->last(), 10000);
        teacher->features()->localMedia->toggleMic();
        QVERIFY(!teacher->features()->localMedia->micOn());
        QCOMPARE(m_app->world.audio.microphoneVolume(), 0.0f);

        // The bar's More menu: "Share computer sound" opens and closes its stereo sub-row in place,
        // both ticked while the sound is shared; the sub-row switches the sound off and closes.
        ScShareBar *bar = share->bar();
        QVERIFY(bar);
        const QString first = publishedSound(*teacher);
        QCOMPARE(first, pub->sid());
        bar->act(QStringLiteral("more"));
        QTRY_VERIFY(bar->flyout()->isOpen() && bar->flyout()->menu());
        ScBarMenu *more = bar->flyout()->menu();
        QVERIFY(!rowIds(*more).contains(QStringLiteral("sound.stereo")));
        const ScMenuRowData *soundRow = more->row(QStringLiteral("sound"));
        QVERIFY(soundRow && soundRow->enabled && soundRow->checked && soundRow->keepOpen);
        QCOMPARE(soundRow->trailing, QStringLiteral("\u203A"));
        more->activate(more->indexOf(QStringLiteral("sound")));
        QVERIFY(bar->flyout()->isOpen());
        QVERIFY(share->soundOn());
        QCOMPARE(rowIds(*more).mid(rowIds(*more).indexOf(QStringLiteral("sound")), 3),
                 (QStringList{"sound", "sound.stereo", "optimize"}));
        QCOMPARE(more->row(QStringLiteral("sound.stereo"))->title, QStringLiteral("    Stereo (high-fidelity)"));
        QVERIFY(more->row(QStringLiteral("sound.stereo"))->checked);
        // Shown in the menu's window too.
        QQuickWindow *menuWindow = nullptr;
        QTRY_VERIFY((menuWindow = windowTitled(QStringLiteral("Tandro menu"))));
        QTRY_VERIFY(findItem(menuWindow->contentItem(), QStringLiteral("menuRow-sound.stereo")));
        more->activate(more->indexOf(QStringLiteral("sound")));
        QVERIFY(bar->flyout()->isOpen());
        QVERIFY(!rowIds(*more).contains(QStringLiteral("sound.stereo")));
        more->activate(more->indexOf(QStringLiteral("sound")));
        QQuickItem *subRow = nullptr;
        QTRY_VERIFY((subRow = findItem(menuWindow->contentItem(), QStringLiteral("menuRow-sound.stereo"))));
        // Laid out under its parent row, inside the menu's window grown to hold it.
        QQuickItem *soundItem = findItem(menuWindow->contentItem(), QStringLiteral("menuRow-sound"));
        QVERIFY(soundItem);
        QTRY_COMPARE(subRow->mapToScene(QPointF()).y(), soundItem->mapToScene(QPointF(0, soundItem->height())).y());
        QQuickItem *lastRow = findItem(menuWindow->contentItem(), QStringLiteral("menuRow-optimize"));
        QVERIFY(lastRow);
        QTRY_VERIFY(menuWindow->height() >= lastRow->mapToScene(QPointF(0, lastRow->height())).y());
        QTRY_COMPARE(menuWindow->contentItem()->height(), qreal(menuWindow->height()));
        QVERIFY(QmlWarnings::grabIfAsked(menuWindow, QStringLiteral("share-more-sound")));
        QVERIFY(clickItem(menuWindow, QStringLiteral("menuRow-sound.stereo")));
        QTRY_VERIFY(!bar->flyout()->isOpen());
        QVERIFY(!share->soundOn());
        QTRY_VERIFY_WITH_TIMEOUT(publishedSound(*teacher).isEmpty(), 10000);
        // Opened again: collapsed, and unticked.
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro menu")));
        // More right after a close is the same click: the menu opens once that has passed.
        QVERIFY(TestEnv::waitFor([bar] {
            if (!bar->flyout()->isOpen())
                bar->act(QStringLiteral("more"));
            return bar->flyout()->isOpen();
        }, 5000));
        more = bar->flyout()->menu();
        QVERIFY(!more->row(QStringLiteral("sound"))->checked);
        QVERIFY(!rowIds(*more).contains(QStringLiteral("sound.stereo")));
        bar->act(QStringLiteral("more"));
        QTRY_VERIFY(!bar->flyout()->isOpen());
        share->setSoundLive(true);
        QTRY_VERIFY_WITH_TIMEOUT(!publishedSound(*teacher).isEmpty(), 20000);

        // The bar's live switch takes the sound away and brings it back.
        const QString second = publishedSound(*teacher);
        QTRY_VERIFY_WITH_TIMEOUT(sharedSoundOf(*m_bea, second), 20000);
        share->setSoundLive(false);
        QTRY_VERIFY_WITH_TIMEOUT(publishedSound(*teacher).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(routingUndone(), 10000);
        share->setSoundLive(true);
        QString again;
        QTRY_VERIFY_WITH_TIMEOUT(!(again = publishedSound(*teacher)).isEmpty(), 20000);
        QVERIFY(again != second);
        QTRY_VERIFY_WITH_TIMEOUT(sharedSoundOf(*m_bea, again), 20000);

        share->stop();
        QTRY_VERIFY_WITH_TIMEOUT(publishedSound(*teacher).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(routingUndone(), 10000);
    }
};

int main(int argc, char *argv[])
{
    if (playToneIfAsked(argc, argv))
        return 0;
    return runOnXvfb<TestAppShareSound>(argc, argv);
}

#include "tst_app_share_sound.moc"
