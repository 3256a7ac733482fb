/*
 * Puts the settings store within reach of QML in two ways. SwitchesArea holds one SettingsSwitches
 * map per settings record, whose properties are generated from the record's field table, while the
 * SettingsArea subclasses offer hand-written getters and setters that can clamp or translate a
 * value. The getters read the store afresh and the setters write one field through the same table,
 * so the store stays the single source of truth. Its changed signal drives both: the maps refresh
 * their copies, and the areas pass the signal on.
 */
#include "SettingsAreas.h"

#include "AudioSettings.h"
#include "CameraSettings.h"
#include "CaptionSettings.h"
#include "ChatSettings.h"
#include "JoinSettings.h"
#include "RecordingSettings.h"
#include "GeneralSettings.h"
#include "HomeSettings.h"
#include "MeetingSettings.h"
#include "NotifySettings.h"
#include "SettingsFields.h"

#include <algorithm>

SettingsArea::SettingsArea(SettingsStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Signal joined to signal: a change anywhere in the store is announced by each area, even when
    // the key belongs to another one. That costs some extra reads but means a setter here need not
    // emit anything itself.
    connect(&m_store, &SettingsStore::changed, this, &SettingsArea::changed);
}

namespace {

// Gives the QML engine's create() calls one object per Area type, made on first use and kept until
// the process ends.
template <typename Area> Area *sharedArea()
{
    static Area *area = new Area(SettingsStore::shared());
    // Without this the engine could take ownership of the object and delete it, leaving the static
    // pointer dangling for the next create() call.
    QJSEngine::setObjectOwnership(area, QJSEngine::CppOwnership);
    return area;
}

// Lists a whole record as key and value pairs. The record is read first, so keys absent from the
// store still appear, with their defaults.
template <typename Record> QList<std::pair<QString, QJsonValue>> storedValues(const SettingsStore &store)
{
    return Record::fields().values(Record::read(store));
}

} // namespace

// Passing this to the base constructor lets the property map build its dynamic meta-object on the
// derived class, as QQmlPropertyMap requires of subclasses.
SettingsSwitches::SettingsSwitches(SettingsStore &store, Read read, QObject *parent)
    : QQmlPropertyMap(this, parent)
    , m_store(store)
    , m_read(std::move(read))
{
    // This first pass fixes which names exist and the JSON type of each; updateValue() later holds
    // writes to that type. Values that are not a bool, number or string get no property.
    for (const auto &[key, value] : m_read(m_store)) {
        if (value.isBool() || value.isDouble() || value.isString()) {
            // The property name is the last part of the key: "meetings.hideSelf" becomes hideSelf.
            // Two keys of one record that end alike would share a name, and the later one would
            // take it.
            m_keys.insert(key.section(u'.', -1), key);
            m_kinds.insert(key.section(u'.', -1), value.type());
        }
    }
    // Has to follow the loop, because refresh() skips any key that m_keys does not hold yet.
    refresh();
    connect(&m_store, &SettingsStore::changed, this, &SettingsSwitches::refresh);
}

void SettingsSwitches::refresh()
{
    for (const auto &[key, value] : m_read(m_store)) {
        const QString name = key.section(u'.', -1);
        // Leaves out skipped kinds and a key whose name was taken by another, so a property always
        // shows the key that writes go to. insert() called from C++ does not pass through
        // updateValue(), so refreshing writes nothing back to the store.
        if (m_keys.value(name) == key)
            insert(name, value.toVariant());
    }
}

// Removes the stored key instead of writing a default, so the next read falls back on the record's
// own. Unknown names are ignored. The property itself changes only when refresh() runs.
void SettingsSwitches::reset(const QString &name)
{
    const QString key = m_keys.value(name);
    if (!key.isEmpty())
        m_store.remove(key);
}

// QQmlPropertyMap calls this when QML assigns to a property, and keeps whatever is returned as the
// new value.
QVariant SettingsSwitches::updateValue(const QString &name, const QVariant &input)
{
    const QString key = m_keys.value(name);
    // Switches take whatever QVariant can turn into a bool; other kinds are converted as they are
    // and must already match.
    const QJsonValue stored = m_kinds.value(name) == QJsonValue::Bool ? QJsonValue(input.toBool())
                                                                      : QJsonValue::fromVariant(input);
    // A refused write returns the present value, so the property stays as it was and the store is
    // untouched. Assigning the text "30" to a number, for instance, gives a string where a double
    // is expected and is dropped.
    if (key.isEmpty() || stored.type() != m_kinds.value(name))
        return value(name);
    m_store.set(key, stored);
    return stored.toVariant();
}

SwitchesArea::SwitchesArea(SettingsStore &store, QObject *parent)
    : QQmlPropertyMap(this, parent)
{
    // The page offers hiding chat notices in meetings while the key is still absent.
    const auto notify = [](const SettingsStore &s) {
        // Changes only what the page sees: with the key absent the switch shows true, while
        // NotifySettings::read() still gives false to the code that acts on it. Once either value
        // is stored, both agree.
        auto values = storedValues<NotifySettings>(s);
        if (s.value(NotifySettings::kChatHideInMeeting).isUndefined()) {
            for (auto &[key, value] : values) {
                if (key == NotifySettings::kChatHideInMeeting)
                    value = QJsonValue(NotifySettings::kChatHideInMeetingShown);
            }
        }
        return values;
    };
    // Each name becomes a property that holds one record's map, so QML reaches a setting by record
    // and then by name, as in meeting.hideSelf.
    const std::pair<const char *, SettingsSwitches::Read> records[] = {
        {"audio", storedValues<AudioSettings>},     {"notify", notify},
        {"recording", storedValues<RecordingSettings>}, {"a11y", storedValues<A11ySettings>},
        {"caption", storedValues<CaptionSettings>}, {"camera", storedValues<CameraSettings>},
        {"join", storedValues<JoinSettings>},       {"meeting", storedValues<MeetingSettings>},
        {"share", storedValues<ShareSettings>},     {"general", storedValues<GeneralSettings>},
        {"chat", storedValues<ChatSettings>},       {"home", storedValues<HomeSettings>},
    };
    // Parenting the maps to this object ties their lifetime to it and keeps the QML engine from
    // collecting them. They are inserted as QObject pointers, a type QML can look into.
    for (const auto &[name, read] : records)
        insert(QString::fromLatin1(name), QVariant::fromValue<QObject *>(new SettingsSwitches(store, read, this)));
}

SwitchesArea *SwitchesArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<SwitchesArea>();
}

AudioSettingsArea *AudioSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<AudioSettingsArea>();
}

bool AudioSettingsArea::musicians() const
{
    return AudioSettings::read(m_store).musicians();
}

// Stores a mode number, not a flag: whatever voiceMode held before is replaced by 1 or 0.
void AudioSettingsArea::setMusicians(bool on)
{
    AudioSettings::fields().write(m_store, &AudioSettings::voiceMode, on ? 1 : 0);
}

bool AudioSettingsArea::echoCancel() const
{
    return AudioSettings::read(m_store).echoCancel;
}

void AudioSettingsArea::setEchoCancel(bool on)
{
    AudioSettings::fields().write(m_store, &AudioSettings::echoCancel, on);
}

bool AudioSettingsArea::autoGain() const
{
    return AudioSettings::read(m_store).autoGain;
}

void AudioSettingsArea::setAutoGain(bool on)
{
    AudioSettings::fields().write(m_store, &AudioSettings::autoGain, on);
}

int AudioSettingsArea::nsLevel() const
{
    return AudioSettings::read(m_store).nsLevel;
}

bool AudioSettingsArea::hiFiMusic() const
{
    return AudioSettings::read(m_store).hiFiMusic;
}

bool AudioSettingsArea::pipeline() const
{
    return AudioSettings::read(m_store).pipeline;
}

QString AudioSettingsArea::noiseEngine() const
{
    return AudioSettings::read(m_store).noiseEngine;
}

NotifySettingsArea *NotifySettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<NotifySettingsArea>();
}

bool NotifySettingsArea::dnd() const
{
    return NotifySettings::read(m_store).dnd;
}

// Half hours of the day, so 47 is 23:30. The range is applied on reading, since the store can hold
// any number: a stored 60 shows as 47 and stays 60 in the store.
int NotifySettingsArea::dndFrom() const
{
    return std::clamp(NotifySettings::read(m_store).dndFrom, 0, 47);
}

void NotifySettingsArea::setDndFrom(int halfHour)
{
    NotifySettings::fields().write(m_store, &NotifySettings::dndFrom, halfHour);
}

int NotifySettingsArea::dndTo() const
{
    return std::clamp(NotifySettings::read(m_store).dndTo, 0, 47);
}

void NotifySettingsArea::setDndTo(int halfHour)
{
    NotifySettings::fields().write(m_store, &NotifySettings::dndTo, halfHour);
}

bool NotifySettingsArea::upcoming() const
{
    return NotifySettings::read(m_store).upcoming;
}

int NotifySettingsArea::upcomingMin() const
{
    return NotifySettings::read(m_store).upcomingMin;
}

bool NotifySettingsArea::chatNew() const
{
    return NotifySettings::read(m_store).chatNew;
}

// Uses the page's reading of the scope, so this is true while the key is absent even though
// NotifySettings::read() gives 0 then.
bool NotifySettingsArea::directOnly() const
{
    return NotifySettings::chatScopeShown(m_store) == 1;
}

// Switching off writes 0 and does not remove the key; with the key gone directOnly() would answer
// true again.
void NotifySettingsArea::setDirectOnly(bool on)
{
    NotifySettings::fields().write(m_store, &NotifySettings::chatScope, on ? 1 : 0);
}

VideoSettingsArea *VideoSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<VideoSettingsArea>();
}

bool VideoSettingsArea::hd() const
{
    return CameraSettings::read(m_store).hd;
}

void VideoSettingsArea::setHd(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::hd, on);
}

bool VideoSettingsArea::originalRatio() const
{
    return CameraSettings::read(m_store).originalRatio;
}

void VideoSettingsArea::setOriginalRatio(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::originalRatio, on);
}

bool VideoSettingsArea::mirror() const
{
    return CameraSettings::read(m_store).mirror;
}

void VideoSettingsArea::setMirror(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::mirror, on);
}

bool VideoSettingsArea::touchUp() const
{
    return CameraSettings::read(m_store).touchUp;
}

void VideoSettingsArea::setTouchUp(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::touchUp, on);
}

bool VideoSettingsArea::lowLight() const
{
    return CameraSettings::read(m_store).lowLight;
}

void VideoSettingsArea::setLowLight(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::lowLight, on);
}

int VideoSettingsArea::bgMode() const
{
    return CameraSettings::read(m_store).bgMode;
}

QString VideoSettingsArea::bgImage() const
{
    return CameraSettings::read(m_store).bgImage;
}

// Bounded on reading like the do-not-disturb times, here to 0 to 100: a stored 140 comes back as
// 100.
int VideoSettingsArea::touchUpLevel() const
{
    return std::clamp(CameraSettings::read(m_store).touchUpLevel, 0, 100);
}

bool VideoSettingsArea::manualLowLight() const
{
    return CameraSettings::read(m_store).manualLowLight();
}

// Writes lowLightMode, which is a different field from the lowLight switch above; neither setter
// touches the other's value.
void VideoSettingsArea::setManualLowLight(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::lowLightMode, on ? 1 : 0);
}

int VideoSettingsArea::lowLightLevel() const
{
    return std::clamp(CameraSettings::read(m_store).lowLightLevel, 0, 100);
}

MeetingSettingsArea *MeetingSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<MeetingSettingsArea>();
}

bool MeetingSettingsArea::autoAudio() const
{
    return MeetingSettings::read(m_store).autoAudio;
}

void MeetingSettingsArea::setAutoAudio(bool on)
{
    MeetingSettings::fields().write(m_store, &MeetingSettings::autoAudio, on);
}

// Only 1 counts as automatic, so any other stored number reads as off.
bool MeetingSettingsArea::windowViewAuto() const
{
    return MeetingSettings::read(m_store).windowView == 1;
}

void MeetingSettingsArea::setWindowViewAuto(bool on)
{
    MeetingSettings::fields().write(m_store, &MeetingSettings::windowView, on ? 1 : 0);
}

bool MeetingSettingsArea::hideSelf() const
{
    return MeetingSettings::read(m_store).hideSelf;
}

void MeetingSettingsArea::setHideSelf(bool on)
{
    MeetingSettings::fields().write(m_store, &MeetingSettings::hideSelf, on);
}

// Goes through galleryTiles() so that the switch and the layout agree: a stored 36 means 25 tiles
// and reads as off here.
bool MeetingSettingsArea::largeGallery() const
{
    return MeetingSettings::read(m_store).galleryTiles() == 49;
}

void MeetingSettingsArea::setLargeGallery(bool on)
{
    MeetingSettings::fields().write(m_store, &MeetingSettings::galleryMax, on ? 49 : 25);
}

ShareSettingsArea *ShareSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<ShareSettingsArea>();
}

bool ShareSettingsArea::viewFullScreen() const
{
    return ShareSettings::read(m_store).viewFullScreen;
}

void ShareSettingsArea::setViewFullScreen(bool on)
{
    ShareSettings::fields().write(m_store, &ShareSettings::viewFullScreen, on);
}

bool ShareSettingsArea::showOwnChrome() const
{
    return ShareSettings::read(m_store).showOwnChrome;
}

void ShareSettingsArea::setShowOwnChrome(bool on)
{
    ShareSettings::fields().write(m_store, &ShareSettings::showOwnChrome, on);
}

// The switch view of buttonBehavior: 1 is on, any other number is off, and the setter writes only
// 1 or 0.
bool ShareSettingsArea::askBeforeTakeover() const
{
    return ShareSettings::read(m_store).buttonBehavior == 1;
}

void ShareSettingsArea::setAskBeforeTakeover(bool on)
{
    ShareSettings::fields().write(m_store, &ShareSettings::buttonBehavior, on ? 1 : 0);
}

bool ShareSettingsArea::limitFps() const
{
    return ShareSettings::read(m_store).limitFps;
}

// Leaves limitFpsValue alone, so the chosen rate is still there when the limit is turned on again.
void ShareSettingsArea::setLimitFps(bool on)
{
    ShareSettings::fields().write(m_store, &ShareSettings::limitFps, on);
}

int ShareSettingsArea::limitFpsValue() const
{
    return ShareSettings::read(m_store).limitFpsValue;
}

void ShareSettingsArea::setLimitFpsValue(int fps)
{
    ShareSettings::fields().write(m_store, &ShareSettings::limitFpsValue, fps);
}

GeneralSettingsArea *GeneralSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<GeneralSettingsArea>();
}

bool GeneralSettingsArea::exitToTray() const
{
    return GeneralSettings::read(m_store).exitToTray;
}

void GeneralSettingsArea::setExitToTray(bool on)
{
    GeneralSettings::fields().write(m_store, &GeneralSettings::exitToTray, on);
}

QString GeneralSettingsArea::lastCleared() const
{
    return GeneralSettings::read(m_store).lastCleared;
}

int GeneralSettingsArea::skinTone() const
{
    return GeneralSettings::read(m_store).skinTone;
}

// The number is handed on without a range check in this class.
void GeneralSettingsArea::setSkinTone(int tone)
{
    GeneralSettings::fields().write(m_store, &GeneralSettings::skinTone, tone);
}

CaptionSettingsArea *CaptionSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<CaptionSettingsArea>();
}

// Comes from A11ySettings, unlike the other properties of this class, which belong to
// CaptionSettings; the setter has to use that same record's table.
int CaptionSettingsArea::chatScale() const
{
    return A11ySettings::read(m_store).chatScale;
}

void CaptionSettingsArea::setChatScale(int percent)
{
    A11ySettings::fields().write(m_store, &A11ySettings::chatScale, percent);
}

int CaptionSettingsArea::color() const
{
    return CaptionSettings::read(m_store).color;
}

void CaptionSettingsArea::setColor(int index)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::color, index);
}

int CaptionSettingsArea::size() const
{
    return CaptionSettings::read(m_store).size;
}

void CaptionSettingsArea::setSize(int points)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::size, points);
}

QString CaptionSettingsArea::font() const
{
    return CaptionSettings::read(m_store).font;
}

void CaptionSettingsArea::setFont(const QString &family)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::font, family);
}

bool CaptionSettingsArea::poppedOut() const
{
    return CaptionSettings::read(m_store).poppedOut();
}

// Stored as a position number, 1 for popped out and 0 for not, while QML sees a plain switch.
void CaptionSettingsArea::setPoppedOut(bool on)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::position, on ? 1 : 0);
}

QString CaptionSettingsArea::speakLanguage() const
{
    return CaptionSettings::read(m_store).speakLanguage;
}

void CaptionSettingsArea::setSpeakLanguage(const QString &code)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::speakLanguage, code);
}

QString CaptionSettingsArea::localModel() const
{
    return CaptionSettings::read(m_store).localModel;
}

void CaptionSettingsArea::setLocalModel(const QString &id)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::localModel, id);
}
