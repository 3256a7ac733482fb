/*
 * Maps the audio choices between dropdown positions and stored values, and writes each pick to the
 * settings store with a log line. The shown and stored conversions are a pair: what a pick stores
 * has to read back as the same position. Unknown values and positions fall to the automatic choice
 * in both directions. Nothing is cached here, so the store stays the one place that holds a
 * choice.
 */
#include "StAudio.h"

#include "AudioSettings.h"
#include "StAudioModel.h"
#include "StC.h"

#include "SettingsStore.h"
#include "TdxLog.h"
#include "TdxRoles.h"

StAudio::StAudio(SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

StAudio *StAudio::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine takes ownership of the returned singleton; the store is only referenced and
    // has to outlive it.
    return new StAudio(SettingsStore::shared());
}

QStringList StAudio::nsItems()
{
    return {QStringLiteral("Auto (automatically adjusts noise suppression)"),
            QStringLiteral("Low (faint background noises)"), QStringLiteral("Medium (computer fan, pen taps)"),
            QStringLiteral("High (typing, paper, barking, traffic)")};
}

QStringList StAudio::nsNames()
{
    // Position is the key: these names, the items and the help texts must keep one order, which
    // nsShown() and nsStored() also rely on.
    return {QStringLiteral("Auto"), QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
}

QStringList StAudio::nsHelp()
{
    return {
        QStringLiteral("Applies moderate background noise reduction when needed and adjusts automatically to the noise "
                       "it detects."),
        QStringLiteral("Noise reduction will be minimal. It blocks low levels of persistent background noise and keeps "
                       "as much of the original sound as possible."),
        QStringLiteral("Best for reducing background noise in standard environments, such as fans and pen tapping."),
        QStringLiteral("Noise reduction will be at its most aggressive, for noise such as keyboard typing, paper, "
                       "barking dogs and traffic. It may increase CPU use.")};
}

int StAudio::deviceWidth() const
{
    return StAudioModel::kDeviceWidth;
}

int StAudio::nsShown(int stored)
{
    // A stored 4 and any unknown number, such as 0 or 9, give position 0, Auto.
    return stored >= 1 && stored <= 3 ? stored : 0;
}

int StAudio::nsStored(int index)
{
    return index >= 1 && index <= 3 ? index : 4;
}

void StAudio::pickNoise(int index)
{
    m_settings.set(AudioSettings::kNsLevel, QJsonValue(nsStored(index)));
    // The round trip through both conversions logs what was really stored: position 9 stores 4,
    // shows as 0 and logs "auto".
    TdxLog::line(QStringLiteral("settings audio: background noise suppression = ") +
                 nsNames().value(nsShown(nsStored(index))).toLower());
}

namespace {
// Same order as engineItems(). Slot 0 only keeps the positions aligned; it is neither compared nor
// written.
const char *const kEngines[] = {"", "deepfilternet", "rnnoise"};
}

QStringList StAudio::engineItems()
{
    return {QStringLiteral("Automatic"), QStringLiteral("DeepFilterNet (AI)"), QStringLiteral("RNNoise (light AI)")};
}

int StAudio::engineShown(const QString &stored)
{
    for (int i = 1; i < 3; ++i)
        if (stored == QLatin1String(kEngines[i]))
            return i;
    return 0;
}

void StAudio::pickEngine(int index)
{
    const int i = index >= 0 && index < 3 ? index : 0;
    // Automatic passes no value to the store instead of an engine word, and engineShown() gives 0
    // for whatever is not a known word.
    if (i == 0)
        m_settings.set(AudioSettings::kNoiseEngine, std::nullopt);
    else
        m_settings.set(AudioSettings::kNoiseEngine, QJsonValue(QString::fromLatin1(kEngines[i])));
    TdxLog::line(QStringLiteral("settings audio: noise engine = ") + engineItems().at(i));
}

void StAudio::setHiFi(bool on)
{
    m_settings.set(AudioSettings::kHiFiMusic, QJsonValue(on));
    TdxLog::line(QStringLiteral("settings audio: high-fidelity music mode ") +
                 (on ? QStringLiteral("ON") : QStringLiteral("OFF")));
}

void StAudio::setPipeline(bool on)
{
    m_settings.set(AudioSettings::kPipeline, QJsonValue(on));
    TdxLog::line(QStringLiteral("settings audio: enhanced audio processing ") +
                 (on ? QStringLiteral("ON") : QStringLiteral("OFF")));
}

QColor StAudio::cellColor(int index, int lit) const
{
    // The lit count colours the whole row: with 3 lit, cells 0 to 2 are quiet and the rest idle;
    // with 4, cells 0 to 3 all turn loud.
    if (index >= lit)
        return TdxRoles::stMeterIdle();
    return lit >= 4 ? TdxRoles::stMeterLoud() : TdxRoles::stMeterQuiet();
}

int StAudio::cells(double level)
{
    return StAudioModel::cellsFor(level);
}
