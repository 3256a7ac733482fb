/*
 * Serves the recording settings: it finds, stores and opens the recordings folder, words the free
 * space, opens the web page of recordings and speaks a sample prompt. QML and C++ share one
 * instance, which create() hands to the engine. The folder choice lives in the SettingsStore and
 * is read back through RcFolders at each use. The speech object is made only when the voice is
 * first asked about or used.
 */
#include "StRecording.h"

#include "RecordingSettings.h"
#include "PgOpen.h"
#include "PgWeb.h"
#include "RcFolders.h"
#include "SettingsStore.h"
#include "ShFileChooser.h"
#include "TdxLog.h"
#include "Workspace.h"

#include <QDesktopServices>
#include <QDir>
#include <QStorageInfo>
#include <QTextToSpeech>
#include <QUrl>

#include <cmath>

StRecording::StRecording(SettingsStore &settings, Workspace &(*workspace)(), QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_workspace(workspace)
{
}

StRecording &StRecording::shared()
{
    // Never deleted, so references to it stay valid until the process ends.
    static StRecording *recording = new StRecording(SettingsStore::shared(), &Workspace::shared, nullptr);
    return *recording;
}

StRecording *StRecording::create(QQmlEngine *, QJSEngine *)
{
    StRecording *r = &shared();
    // The instance is shared with C++ code, so the QML engine must not delete it when it goes
    // away.
    QJSEngine::setObjectOwnership(r, QJSEngine::CppOwnership);
    return r;
}

QString StRecording::defaultFolder()
{
    return RcFolders::defaultFolder();
}

QString StRecording::folder() const
{
    return RcFolders::folder(m_settings);
}

// Counts in steps of 1024: 1610612736 bytes give "1.50 GB remaining", 536870912 give "512 MB
// remaining". A negative or non-finite size gives an empty text.
QString StRecording::spaceText(double bytes)
{
    if (!std::isfinite(bytes) || bytes < 0)
        return QString();
    const double g = bytes / 1073741824.0;
    if (g >= 1)
        return QString::asprintf("%.2f GB remaining", g);
    return QString::asprintf("%.0f MB remaining", bytes / 1048576.0);
}

QString StRecording::spaceLine(const QString &path)
{
    const QStorageInfo info(path);
    if (!info.isValid() || !info.isReady())
        return QString();
    return spaceText(double(info.bytesAvailable()));
}

// An empty pick leaves the stored folder as it is.
void StRecording::choose(const QString &picked)
{
    if (picked.isEmpty())
        return;
    // Both paths are cleaned first, so a trailing slash does not make the default folder look like
    // another one.
    const bool isDefault = QDir::cleanPath(picked) == QDir::cleanPath(defaultFolder());
    m_settings.set(RecordingSettings::kFolder, QJsonValue(isDefault ? QString() : picked));
    TdxLog::line(QStringLiteral("settings: Recording > local recordings stored at ") + picked);
}

void StRecording::pickFolder()
{
    ShFileChooser::folder(QStringLiteral("Choose where to store your recordings"), folder(), this,
                          [this](const QString &picked) { choose(picked); });
}

void StRecording::openFolder() const
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder()));
}

void StRecording::manage() const
{
    PgOpen::url(m_workspace(), PgWeb::page(QStringLiteral("/portal/recordings")));
    TdxLog::line(QStringLiteral("settings: Recording > Manage - opened the web Recordings page"));
}

void StRecording::askLocationChanged(bool on)
{
    TdxLog::line(QStringLiteral("settings: Recording > choose a location when the meeting ends - ") +
                 (on ? QStringLiteral("on") : QStringLiteral("off")));
}

QTextToSpeech *StRecording::voice()
{
    if (!m_voice) {
        m_voice = new QTextToSpeech(this);
        // By name: the speech library is opened on its first call, and a connection by address
        // would need it at start.
        connect(m_voice, SIGNAL(stateChanged(QTextToSpeech::State)), this, SIGNAL(voiceChanged()));
    }
    return m_voice;
}

QString StRecording::voiceMissing() const
{
    // Without a speech engine nothing is made: making one would only complain.
    if (QTextToSpeech::availableEngines().isEmpty())
        return QStringLiteral("No voice is installed on this computer, so the prompt cannot be played here.");
    // Reading the property may have to create the speech object, which a const method cannot do
    // directly.
    auto *self = const_cast<StRecording *>(this);
    QTextToSpeech *v = self->voice();
    if (v->state() == QTextToSpeech::Error || v->availableVoices().isEmpty())
        return QStringLiteral("No voice is installed on this computer, so the prompt cannot be played here.");
    return QString();
}

void StRecording::speakSample()
{
    // Set before the voice is checked, so lastSpoken() has the text even where nothing can be
    // spoken.
    m_lastSpoken = QStringLiteral("This meeting is being recorded.");
    if (!voiceMissing().isEmpty())
        return;
    QTextToSpeech *v = voice();
    // A sample still being spoken is cut off, so asking again starts it from the beginning.
    if (v->state() == QTextToSpeech::Speaking)
        v->stop();
    v->say(m_lastSpoken);
}
