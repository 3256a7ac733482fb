// The captions controller's on-device part, held by the controller: see CaptionsOnDevice.h.
#include "CaptionsOnDevice.h"
#include "CaptionSettings.h"
#include "MtShared.h"

#include "CaptionsController.h"

#include "CcLocalCaptions.h"
#include "CcModelStore.h"
#include "CcWhisperEngine.h"
#include "CcWords.h"
#include "MeetingSession.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include "AudioDeviceManager.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using MtShared::kSelf;

using MtShared::sessionOf;

// Rounds to the nearest whole unit of 1,048,576 bytes by adding half a unit first: 1,572,864 bytes
// gives 2, one byte less gives 1.
qint64 megabytes(qint64 total)
{
    return (total + 524288) / 1048576;
}

} // namespace

// The timer is only configured here. It starts in enterRoom() and from then on calls sync() every
// 400 ms, so changes in settings, wishes, downloads and service silence are picked up by polling.
CaptionsOnDevice::CaptionsOnDevice(CaptionsController &owner)
    : m_owner(owner)
{
    m_timer.setInterval(400);
    connect(&m_timer, &QTimer::timeout, this, &CaptionsOnDevice::sync);
}

CaptionsOnDevice::~CaptionsOnDevice()
{
    if (m_runner)
        m_runner->stop();
}

// A store set on this object wins over the controller's own, so every lookup here has to go
// through this method.
CcModelStore &CaptionsOnDevice::store() const
{
    return m_store ? *m_store : m_owner.models();
}

// Runs one pass at once, so the state and note do not wait for the first 400 ms tick.
void CaptionsOnDevice::enterRoom()
{
    m_timer.start();
    sync();
}

// Gathers download, disk and runner state into one value. An index outside the list falls back to
// model 0, and an empty list gives a total of 0. The result is a copy: take a new one after
// starting a runner or a download.
CcSnapshot CaptionsOnDevice::snapshot(int model) const
{
    CcModelStore &st = store();
    CcSnapshot s;
    const int h = model >= 0 && model < st.models().size() ? model : 0;
    s.total = st.models().isEmpty() ? 0 : st.models().at(h).bytes;
    s.onDisk = st.modelOnDisk(h);
    if (st.downloadingModel() == h) {
        s.verifying = st.verifying();
        s.downloading = !s.verifying;
        s.have = st.have();
    } else if (!s.onDisk) {
        // With no download active and no finished model on disk, the size of the partial file
        // tells "paused" from "not started" in modelLine().
        s.have = CcModelStore::fileSize(st.modelPath(h, true));
    }
    if (st.downloadErrorModel() == h)
        s.downloadError = st.downloadError();
    if (!CcSpeech::engine())
        s.engine = 3;
    // Runner figures belong to the model it was started with. stop() sets m_model to -1, so a
    // stopped runner's old status is not reported for any model.
    if (m_runner && m_model == h) {
        const CcRunStatus run = m_runner->status();
        s.wanted = run.wanted;
        s.ready = run.ready;
        s.tooSlow = run.tooSlow;
        s.runError = run.runError;
        s.lastAudioSec = run.lastAudioSec;
        s.lastMs = run.lastMs;
    }
    return s;
}

// The order of the tests is the priority: engine problems hide download progress, progress hides
// an earlier download error, and an error hides the on-disk text. The percentage multiplies before
// dividing to keep integer precision: 37 of 148 bytes gives 25.
QString CaptionsOnDevice::modelLine(const CcSnapshot &s)
{
    const qint64 mb = megabytes(s.total);
    if (s.engine == 3)
        return QStringLiteral("The on-device caption engine is not part of this build of Tandro.");
    if (s.engine == 2)
        return QStringLiteral("This computer's processor is too old for on-device captions.");
    if (s.verifying)
        return QStringLiteral("Checking the downloaded speech model…");
    if (s.downloading)
        return QStringLiteral("Downloading the speech model: %1% of %2 MB")
            .arg(s.total >= 1 ? s.have * 100 / s.total : 0)
            .arg(mb);
    if (!s.downloadError.isEmpty())
        return s.downloadError;
    if (s.onDisk) {
        if (s.tooSlow || !s.runError.isEmpty())
            return s.runError;
        // The timing sentence needs a finished phrase, hence lastMs above 0; a lastMs of 1500 is
        // shown as 1.5 s.
        if (s.wanted && s.ready && s.lastMs > 0)
            return QStringLiteral("On this computer. Last phrase: %1 s of speech written in %2 s.")
                .arg(s.lastAudioSec, 0, 'f', 1)
                .arg(double(s.lastMs) / 1000.0, 0, 'f', 1);
        return QStringLiteral("On this computer (%1 MB).").arg(mb);
    }
    if (s.have < 1)
        return QStringLiteral("Not on this computer yet (%1 MB, downloaded once).").arg(mb);
    return QStringLiteral("Download paused at %1% of %2 MB.").arg(s.have * 100 / std::max<qint64>(s.total, 1)).arg(mb);
}

// Joins the labels as a spoken list: A, B and C become "A, B or C", while a single label stands
// alone. A download error takes precedence over the paused percentage at the end of the sentence.
QString CaptionsOnDevice::missingLine(const CcSnapshot &s) const
{
    const QList<CcModelInfo> &models = store().models();
    QStringList labels;
    for (const CcModelInfo &m : models)
        labels.append(m.label);
    QString choices = labels.join(QStringLiteral(", "));
    if (labels.size() >= 2)
        choices = QStringList(labels.mid(0, labels.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
                  labels.last();
    QString line = QStringLiteral("No speech model is installed for captions on this device. Choose one in Settings > "
                                  "Accessibility > On-device captions: ") +
                   choices + u'.';
    if (!s.downloadError.isEmpty())
        line += u' ' + s.downloadError;
    else if (s.have >= 1)
        line += u' ' + modelLine(s);
    return line;
}

// Decides whether this device should stand in for a silent caption service, and moves m_fbState: 0
// not applicable, 1 waiting, 2 running, 3 getting or checking the model, 4 cannot run. It changes
// state, so sync() calls it once per pass. End-to-end encrypted rooms return false here and are
// handled separately in sync().
bool CaptionsOnDevice::fallbackDue()
{
    const double now = m_owner.m_now();
    const bool others = m_owner.othersWant() && m_owner.autoCaptionsAllowed();
    MeetingBridge *bridge = m_owner.m_bridge.get();
    if (!m_owner.m_inRoom || !bridge || bridge->isE2EE() || !m_owner.connected() || !(others || m_owner.m_on) ||
        !CaptionSettings::read(m_owner.settings()).localFallback) {
        m_fbState = 0;
        return false;
    }
    if (m_fbRoomAt == 0)
        m_fbRoomAt = now;
    // Silence counts from the later of the first eligible pass and m_srvAt. With the first pass at
    // 100 and nothing heard, fallback is due at 108; if m_srvAt becomes 130, it is due at 138, or
    // at 142 once m_fbYielded is set.
    const double base = m_owner.m_srvAt != 0 && m_owner.m_srvAt > m_fbRoomAt ? m_owner.m_srvAt : m_fbRoomAt;
    const double wait = m_fbYielded ? 12.0 : 8.0;
    if (now - base < wait) {
        // The service came back after fallback had taken over. From now until the room is left the
        // wait is 12 s instead of 8, which reduces switching back and forth with an intermittent
        // service.
        if (m_fbState >= 2 && m_owner.m_srvAt != 0)
            m_fbYielded = true;
        m_fbState = 1;
        return false;
    }
    // States 3 and 4 are kept, so sync() can tell a continuing failure from a new one and log it
    // once.
    if (m_fbState <= 1)
        m_fbState = 2;
    return true;
}

// Raising m_gen makes onText() drop phrases already on their way from the old run. The runner
// object is kept for the next start; does nothing when not running.
void CaptionsOnDevice::stop()
{
    if (!m_running)
        return;
    ++m_gen;
    disconnect(m_runnerText);
    if (m_runner)
        m_runner->stop();
    m_running = false;
    m_fault = false;
    m_model = -1;
    m_logged = false;
}

// Renders only on a changed note, and only while captions are on with no lines yet, so the 400 ms
// polling does not cause constant redraws.
void CaptionsOnDevice::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    if (m_owner.m_inRoom && m_owner.m_on && m_owner.m_lines.isEmpty())
        m_owner.render();
}

// Brings the runner, the fallback state and the note in line with the room, settings and model
// store. It is called repeatedly, so each step must be harmless when nothing has changed. The
// stages run in order: is it wanted, is the model verified, run it, or else fetch it.
void CaptionsOnDevice::sync()
{
    if (!m_owner.m_inRoom) {
        stop();
        m_note.clear();
        return;
    }
    const double now = m_owner.m_now();
    // Must come before the wanted test below, which in an encrypted room only asks whether the
    // list is empty. A wish heard at 100 still counts at 120 and is dropped on the next pass after
    // that.
    m_owner.m_wishes.removeIf([now](const auto &wish) { return now - wish.value() > 20.0; });
    MeetingBridge *bridge = m_owner.m_bridge.get();
    const bool e2ee = bridge && bridge->isE2EE();
    const bool test = CaptionSettings::read(m_owner.settings()).localTest;
    // Taken before fallbackDue() and the assignments below change the state; comparing it with 4
    // limits the failure log to the first failing pass.
    const int fbBefore = m_fbState;
    const bool due = fallbackDue();
    const bool wanted = e2ee ? (m_owner.m_on || !m_owner.m_wishes.isEmpty()) : (due || (test && m_owner.m_on));
    if (!wanted) {
        stop();
        setNote({});
        return;
    }
    CcModelStore &st = store();
    const QString modelId = CaptionSettings::read(m_owner.settings()).localModel;
    const int found = st.indexOf(modelId.isEmpty() ? QStringLiteral("base") : modelId);
    // An unknown model id falls back to the first model in the store.
    const int h = found >= 0 ? found : 0;
    CcSnapshot s = snapshot(h);
    if (s.onDisk && !st.isVerified(h)) {
        // Its digest first, once per run; a damaged file is deleted and said so below.
        stop();
        st.checkInstalled(h);
        if (due) {
            m_fbPct = 100;
            m_fbState = 3;
            setNote({});
        } else {
            setNote(QStringLiteral("On-device captions: Checking the speech model…"));
        }
        return;
    }
    if (s.onDisk) {
        const QString lang = CaptionSettings::read(m_owner.settings()).speakLanguage;
        // Restarts only when the model or language differs from the running one; otherwise each
        // pass would interrupt recognition.
        if (!(m_running && m_model == h && m_lang == lang)) {
            // A new language restarts the runner; the generation drops what the old one still says.
            stop();
            if (!m_runner) {
                MeetingSession *session = sessionOf(bridge);
                if (session)
                    m_runner = std::make_unique<CcLocalCaptions>(session->audioDevices() ? *session->audioDevices()
                                                                                         : session->hubs().audio());
            }
            ++m_gen;
            const quint64 gen = m_gen;
            m_running = true;
            m_model = h;
            m_lang = lang;
            if (m_runner) {
                m_runnerText = connect(m_runner.get(), &CcLocalCaptions::phrase, this,
                                       [this, gen](const QString &t, const QString &l) { onText(gen, t, l); });
                m_runner->start(st.modelPath(h, false), lang);
            }
        }
        if (!m_logged) {
            m_logged = true;
            const QString mode = e2ee  ? QStringLiteral("end-to-end mode (lines are sent sealed only)")
                                 : due ? QStringLiteral("no caption service in this Standard meeting (my lines are "
                                                        "shown here and sent as ordinary captions)")
                                       : QStringLiteral("TEST switch in a Standard meeting (nothing is sent)");
            TdxLog::line(QStringLiteral("local captions: running - ") + mode + QStringLiteral(", model ") +
                         st.models().value(h).id + QStringLiteral(", language ") +
                         (m_lang.isEmpty() ? QStringLiteral("detect") : m_lang));
        }
        // A second snapshot is needed because the first may predate the start above, when m_model
        // did not match and the run fields held their defaults.
        const CcSnapshot s2 = snapshot(h);
        m_fault = !m_runner || s2.tooSlow || !s2.runError.isEmpty();
        const QString runError = m_runner ? s2.runError : QStringLiteral("The microphone is not available here.");
        if (due) {
            if (m_fault && fbBefore != 4)
                TdxLog::line(QStringLiteral("local captions: fallback stopped - ") + runError);
            // onText() sends fallback lines only in state 2, so this assignment also opens or
            // closes that path.
            m_fbState = m_fault ? 4 : 2;
            setNote({});
            return;
        }
        if (m_fault)
            setNote(QStringLiteral("On-device captions: ") + runError);
        else if (e2ee)
            setNote({});
        else if (!m_owner.micOn())
            setNote(QStringLiteral("Test: on-device captions are on. Unmute and speak."));
        else if (s2.ready)
            setNote(QStringLiteral(
                "Test: on-device captions are listening. Speak - only you see this text, nothing is sent."));
        else
            setNote(QStringLiteral("Test: on-device captions are starting…"));
        return;
    }
    stop();
    // One automatic download per model and room visit, and only if this user turned captions on;
    // another participant's wish alone does not start it. The new snapshot lets the text below
    // reflect the download just requested.
    if (m_owner.m_on && !s.downloading && s.downloadError.isEmpty() && m_autoTried != h) {
        m_autoTried = h;
        st.download(h);
        s = snapshot(h);
    }
    if (!due) {
        setNote(s.downloading || s.verifying ? QStringLiteral("On-device captions: ") + modelLine(s) : missingLine(s));
        return;
    }
    int pct = -1;
    if (s.downloading)
        pct = s.verifying ? 100 : s.total >= 1 ? int(s.have * 100 / s.total) : 0;
    else if (s.verifying)
        pct = 100;
    // Neither downloading nor verifying means no model is on its way, so fallback counts as failed
    // for now. Later passes still re-evaluate it.
    if (pct < 0) {
        if (fbBefore != 4)
            TdxLog::line(QStringLiteral("local captions: fallback cannot run - ") + modelLine(s));
        m_fbState = 4;
        setNote(missingLine(s));
        return;
    }
    m_fbPct = pct;
    m_fbState = 3;
    setNote(
        QStringLiteral("Getting the speech model for captions on this device (%1 MB, once).").arg(megabytes(s.total)));
}

// Takes one recognised phrase and picks its route: sealed for encrypted rooms, ordinary packet for
// fallback, display only for the test switch. Conditions are checked again because the room,
// microphone or settings may have changed since the phrase was spoken.
void CaptionsOnDevice::onText(quint64 gen, const QString &phrase, const QString &lang)
{
    if (gen != m_gen || !m_running || !m_owner.m_inRoom || !m_owner.micOn())
        return;
    const QString c = CcWords::clean(phrase);
    if (c.isEmpty())
        return;
    MeetingBridge *bridge = m_owner.m_bridge.get();
    const bool e2ee = bridge && bridge->isE2EE();
    const bool test = CaptionSettings::read(m_owner.settings()).localTest;
    enum { Sealed, Fallback, Test } mode;
    if (e2ee)
        mode = Sealed;
    else if (m_fbState == 2 && CaptionSettings::read(m_owner.settings()).localFallback)
        mode = Fallback;
    else if (test)
        mode = Test;
    else
        return;
    const double now = m_owner.m_now();
    QJsonObject packet{{QStringLiteral("type"), QStringLiteral("cc")}, {QStringLiteral("text"), c}};
    if (!lang.isEmpty())
        packet.insert(QStringLiteral("lang"), lang);
    if (mode == Fallback) {
        // The service may have returned since the last sync() pass; dropping the phrase avoids
        // showing the same speech from both sources.
        if (m_owner.m_srvAt != 0 && now - m_owner.m_srvAt < 8.0)
            return;
        const QString spoken = CaptionSettings::read(m_owner.settings()).speakLanguage;
        // The language chosen in settings overrides the one reported with the phrase.
        packet.insert(QStringLiteral("lang"), spoken.isEmpty() ? lang : spoken);
        ++m_fbSeq;
        // The id joins milliseconds and a running number, so two phrases in the same millisecond
        // still differ: the second phrase at 12.5 s gives d12500-2.
        packet.insert(QStringLiteral("id"), QStringLiteral("d%1-%2").arg(quint64(now * 1000)).arg(m_fbSeq));
        packet.insert(QStringLiteral("src"), QStringLiteral("device"));
        m_owner.sendJson(packet, QStringLiteral("cc"));
        // Recorded before onMessage() is called, with m_lineId + 1 as the number of the line about
        // to be added; reading m_lineId afterwards could give another number.
        m_owner.m_seen.append({kSelf, CcWords::words(c), false, now, true, m_owner.m_lineId + 1});
        m_owner.onMessage(m_owner.selfName(), c);
        return;
    }
    if (mode == Test) {
        m_owner.onMessage(m_owner.selfName() + QStringLiteral(" (on-device test)"), c);
        return;
    }
    // Never plain: without a connected room or a seal it is only shown here.
    MeetingSession *session = sessionOf(bridge);
    if (bridge && m_owner.connected() && session && session->inRoom())
        bridge->sendSealed(QJsonDocument(packet).toJson(QJsonDocument::Compact));
    m_owner.m_seen.append({kSelf, CcWords::words(c), false, now, false, 0});
    m_owner.onMessage(m_owner.selfName(), c);
}

// Resets what belongs to one room visit, so the next room starts its own silence wait, may try an
// automatic download again and inherits no wishes. m_gen is raised even when nothing runs, so late
// phrases no longer match.
void CaptionsOnDevice::exitRoom()
{
    m_timer.stop();
    ++m_gen;
    if (m_running && m_runner) {
        disconnect(m_runnerText);
        m_runner->stop();
    }
    m_running = false;
    m_fault = false;
    m_model = -1;
    m_autoTried = -1;
    m_logged = false;
    m_note.clear();
    m_lang.clear();
    m_owner.m_wishes.clear();
    m_fbState = 0;
    m_fbPct = 0;
    m_fbYielded = false;
    m_fbRoomAt = 0;
}
