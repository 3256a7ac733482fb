// The captions controller's on-device part: when this computer's recogniser runs (an end-to-end
// meeting, a silent caption service, or the test switch), its model and language, the status
// sentence, and what becomes of each recognised phrase.
#include "CaptionsController.h"

#include "CcLocalCaptions.h"
#include "CcModelStore.h"
#include "CcWords.h"
#include "MeetingSession.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include "AudioDeviceManager.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kSelf = QStringLiteral("__self__");

MeetingSession *sessionOf(MeetingBridge *bridge)
{
    return bridge ? qobject_cast<MeetingSession *>(bridge->bridgeObject()) : nullptr;
}

bool setting(const char *key, bool fallback)
{
    return SettingsStore::shared().boolValue(QString::fromLatin1(key), fallback);
}

QString text(const char *key)
{
    return SettingsStore::shared().stringValue(QString::fromLatin1(key), QString());
}

qint64 megabytes(qint64 total)
{
    return (total + 524288) / 1048576;
}

} // namespace

CaptionsController::~CaptionsController()
{
    if (m_runner)
        m_runner->stop();
}

CcModelStore &CaptionsController::store() const
{
    return m_store ? *m_store : CcModelStore::shared();
}

bool CaptionsController::micOn() const
{
    MeetingSession *s = sessionOf(m_bridge.get());
    return s && s->micOn();
}

CcSnapshot CaptionsController::lccSnapshot(int model) const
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
        s.have = CcModelStore::fileSize(st.modelPath(h, true));
    }
    if (st.downloadErrorModel() == h)
        s.downloadError = st.downloadError();
    if (m_runner && m_lccModel == h) {
        s.wanted = true;
        s.ready = m_runner->running();
        s.runError = m_runner->error();
    }
    return s;
}

QString CaptionsController::lccModelLine(const CcSnapshot &s)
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

bool CaptionsController::lccFallbackDue()
{
    const double now = m_now();
    const bool others = othersWant() && autoCaptionsAllowed();
    MeetingBridge *bridge = m_bridge.get();
    if (!m_inRoom || !bridge || bridge->isE2EE() || !connected() || !(others || m_on) ||
        !setting("accessibility.localCaptionsFallback", true)) {
        m_lccFbState = 0;
        return false;
    }
    if (m_lccFbRoomAt == 0)
        m_lccFbRoomAt = now;
    const double base = m_srvAt != 0 && m_srvAt > m_lccFbRoomAt ? m_srvAt : m_lccFbRoomAt;
    const double wait = m_lccFbYielded ? 12.0 : 8.0;
    if (now - base < wait) {
        if (m_lccFbState >= 2 && m_srvAt != 0)
            m_lccFbYielded = true;
        m_lccFbState = 1;
        return false;
    }
    if (m_lccFbState <= 1)
        m_lccFbState = 2;
    return true;
}

void CaptionsController::lccStop()
{
    if (!m_lccRunning)
        return;
    ++m_lccGen;
    disconnect(m_runnerText);
    if (m_runner)
        m_runner->stop();
    m_lccRunning = false;
    m_lccFault = false;
    m_lccModel = -1;
    m_lccLogged = false;
}

void CaptionsController::lccSetNote(const QString &note)
{
    if (note == m_lccNote)
        return;
    m_lccNote = note;
    if (m_inRoom && m_on && m_lines.isEmpty())
        render();
}

void CaptionsController::lccSync()
{
    if (!m_inRoom) {
        lccStop();
        m_lccNote.clear();
        return;
    }
    const double now = m_now();
    m_wishes.removeIf([now](const auto &wish) { return now - wish.value() > 20.0; });
    MeetingBridge *bridge = m_bridge.get();
    const bool e2ee = bridge && bridge->isE2EE();
    const bool test = setting("accessibility.localCaptionsTest", false);
    const int fbBefore = m_lccFbState;
    const bool due = lccFallbackDue();
    const bool wanted = e2ee ? (m_on || !m_wishes.isEmpty()) : (due || (test && m_on));
    if (!wanted) {
        lccStop();
        lccSetNote({});
        return;
    }
    CcModelStore &st = store();
    const QString modelId = text("accessibility.localCaptionsModel");
    const int found = st.indexOf(modelId.isEmpty() ? QStringLiteral("base") : modelId);
    const int h = found >= 0 ? found : 0;
    CcSnapshot s = lccSnapshot(h);
    if (s.onDisk) {
        const QString lang = text("accessibility.captionSpeakLanguage");
        if (!(m_lccRunning && m_lccModel == h && m_lccLang == lang)) {
            // A new language restarts the runner; the generation drops what the old one still says.
            lccStop();
            if (!m_runner) {
                MeetingSession *session = sessionOf(bridge);
                if (session)
                    m_runner = std::make_unique<CcLocalCaptions>(
                        session->audioDevices() ? *session->audioDevices() : tandro::room::AudioDeviceManager::shared());
            }
            ++m_lccGen;
            const quint64 gen = m_lccGen;
            m_lccRunning = true;
            m_lccModel = h;
            m_lccLang = lang;
            if (m_runner) {
                m_runnerText = connect(m_runner.get(), &CcLocalCaptions::phrase, this,
                                       [this, gen](const QString &t, const QString &l) { lccOnText(gen, t, l); });
                m_runner->start(st.modelPath(h, false), lang);
            }
        }
        if (!m_lccLogged) {
            m_lccLogged = true;
            const QString mode = e2ee  ? QStringLiteral("end-to-end mode (lines are sent sealed only)")
                                 : due ? QStringLiteral("no caption service in this Standard meeting (my lines are "
                                                        "shown here and sent as ordinary captions)")
                                       : QStringLiteral("TEST switch in a Standard meeting (nothing is sent)");
            TdxLog::line(QStringLiteral("local captions: running - ") + mode + QStringLiteral(", model ") +
                         st.models().value(h).id + QStringLiteral(", language ") +
                         (m_lccLang.isEmpty() ? QStringLiteral("detect") : m_lccLang));
        }
        const CcSnapshot s2 = lccSnapshot(h);
        m_lccFault = !m_runner || s2.tooSlow || !s2.runError.isEmpty();
        const QString runError = m_runner ? s2.runError : QStringLiteral("The microphone is not available here.");
        if (due) {
            if (m_lccFault && fbBefore != 4)
                TdxLog::line(QStringLiteral("local captions: fallback stopped - ") + runError);
            m_lccFbState = m_lccFault ? 4 : 2;
            lccSetNote({});
            return;
        }
        if (m_lccFault)
            lccSetNote(QStringLiteral("On-device captions: ") + runError);
        else if (e2ee)
            lccSetNote({});
        else if (!micOn())
            lccSetNote(QStringLiteral("Test: on-device captions are on. Unmute and speak."));
        else if (s2.ready)
            lccSetNote(QStringLiteral(
                "Test: on-device captions are listening. Speak - only you see this text, nothing is sent."));
        else
            lccSetNote(QStringLiteral("Test: on-device captions are starting…"));
        return;
    }
    lccStop();
    if (m_on && !s.downloading && s.downloadError.isEmpty() && m_lccAutoTried != h) {
        m_lccAutoTried = h;
        st.download(h);
        s = lccSnapshot(h);
    }
    if (!due) {
        lccSetNote(QStringLiteral("On-device captions: ") + lccModelLine(s) +
                   (s.downloading ? QString() : QStringLiteral(" Settings > Accessibility > On-device captions.")));
        return;
    }
    int pct = -1;
    if (s.downloading)
        pct = s.verifying ? 100 : s.total >= 1 ? int(s.have * 100 / s.total) : 0;
    else if (s.verifying)
        pct = 100;
    if (pct < 0) {
        if (fbBefore != 4)
            TdxLog::line(QStringLiteral("local captions: fallback cannot run - ") + lccModelLine(s));
        m_lccFbState = 4;
        lccSetNote({});
        return;
    }
    m_lccFbPct = pct;
    m_lccFbState = 3;
    lccSetNote(QStringLiteral("Getting the speech model for captions on this device (%1 MB, once).")
                   .arg(megabytes(s.total)));
}

void CaptionsController::lccOnText(quint64 gen, const QString &phrase, const QString &lang)
{
    if (gen != m_lccGen || !m_lccRunning || !m_inRoom || !micOn())
        return;
    const QString c = CcWords::clean(phrase);
    if (c.isEmpty())
        return;
    MeetingBridge *bridge = m_bridge.get();
    const bool e2ee = bridge && bridge->isE2EE();
    const bool test = setting("accessibility.localCaptionsTest", false);
    enum { Sealed, Fallback, Test } mode;
    if (e2ee)
        mode = Sealed;
    else if (m_lccFbState == 2 && setting("accessibility.localCaptionsFallback", true))
        mode = Fallback;
    else if (test)
        mode = Test;
    else
        return;
    const double now = m_now();
    QJsonObject packet{{QStringLiteral("type"), QStringLiteral("cc")}, {QStringLiteral("text"), c}};
    if (!lang.isEmpty())
        packet.insert(QStringLiteral("lang"), lang);
    if (mode == Fallback) {
        if (m_srvAt != 0 && now - m_srvAt < 8.0)
            return;
        const QString spoken = text("accessibility.captionSpeakLanguage");
        packet.insert(QStringLiteral("lang"), spoken.isEmpty() ? lang : spoken);
        ++m_lccFbSeq;
        packet.insert(QStringLiteral("id"), QStringLiteral("d%1-%2").arg(quint64(now * 1000)).arg(m_lccFbSeq));
        packet.insert(QStringLiteral("src"), QStringLiteral("device"));
        sendJson(packet, QStringLiteral("cc"));
        m_seen.append({kSelf, CcWords::words(c), false, now, true, m_lineId + 1});
        onMessage(selfName(), c);
        return;
    }
    if (mode == Test) {
        onMessage(selfName() + QStringLiteral(" (on-device test)"), c);
        return;
    }
    // Never plain: without a connected room or a seal it is only shown here.
    MeetingSession *session = sessionOf(bridge);
    if (bridge && connected() && session && session->inRoom())
        bridge->sendSealed(QJsonDocument(packet).toJson(QJsonDocument::Compact));
    m_seen.append({kSelf, CcWords::words(c), false, now, false, 0});
    onMessage(selfName(), c);
}

void CaptionsController::lccExitRoom()
{
    m_lccTimer.stop();
    ++m_lccGen;
    if (m_lccRunning && m_runner) {
        disconnect(m_runnerText);
        m_runner->stop();
    }
    m_lccRunning = false;
    m_lccFault = false;
    m_lccModel = -1;
    m_lccAutoTried = -1;
    m_lccLogged = false;
    m_lccNote.clear();
    m_lccLang.clear();
    m_wishes.clear();
    m_lccFbState = 0;
    m_lccFbPct = 0;
    m_lccFbYielded = false;
    m_lccFbRoomAt = 0;
}

QString CaptionsController::currentStatus() const
{
    if (!m_inRoom || !m_on)
        return {};
    MeetingBridge *bridge = m_bridge.get();
    const bool e2ee = bridge && bridge->isE2EE();
    if (!e2ee && !setting("accessibility.localCaptionsTest", false))
        return {};
    return m_lccNote;
}
