/*
 * Gives QML two routes to the same settings. The classes derived from SettingsArea have one
 * hand-written property per setting, while SettingsSwitches and SwitchesArea are property maps
 * whose names come from the record's keys at run time. Both routes hold a reference to a
 * SettingsStore, which must therefore outlive them. The store updates its map at once but queues
 * its own change signal, so bindings that wait for that signal follow a write only after control
 * returns to the event loop.
 */
#pragma once
// The settings areas as QML reads and writes them: typed properties over the records, announced
// again whenever the store changes.

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QString>

#include <functional>

// The name is enough here because the classes hold and take the store by reference only; code that
// calls into it needs SettingsStore.h.
class SettingsStore;

// Base of the typed areas. All their properties name the one changed() signal as NOTIFY, so a
// single emission makes QML read again every bound property of that area, whichever key was
// altered. A new property needs no signal of its own.
class SettingsArea : public QObject
{
    Q_OBJECT

public:
    // The store is a required argument, which leaves the derived areas without a default
    // constructor even though they inherit this one. That is why each QML singleton below has a
    // static create() for the engine to call.
    explicit SettingsArea(SettingsStore &store, QObject *parent = nullptr);

signals:
    void changed();

protected:
    // Not owned, and as a reference it can't be pointed at another store later.
    SettingsStore &m_store;
};

// A record's plain keys (on/off, numbers, text) as properties named after the key's last part
// ("meetings.autoAudio" is autoAudio): each shows the record's value, and a write of the same
// kind stores it under the record's key.
class SettingsSwitches : public QQmlPropertyMap
{
    Q_OBJECT

public:
    // The record's keys with their values as stored.
    using Read = std::function<QList<std::pair<QString, QJsonValue>>(const SettingsStore &)>;
    // The callback hides the record's type from the map, so one class serves every record.
    // SettingsFields::values() returns a list of just this shape, with the keys in table order.
    SettingsSwitches(SettingsStore &store, Read read, QObject *parent = nullptr);

    // The key behind a setting, which names its switch for the tests and the screen reader tree.
    Q_INVOKABLE QString keyOf(const QString &name) const { return m_keys.value(name); }
    // Back to the record's default.
    Q_INVOKABLE void reset(const QString &name);

protected:
    // Called by QQmlPropertyMap when QML assigns to a property; what it returns is what the map
    // then holds, so returning the old value refuses the write. Values put in from C++ with
    // insert() don't pass through here.
    QVariant updateValue(const QString &name, const QVariant &input) override;

private:
    void refresh();

    // Declared again, since the base here is QQmlPropertyMap and not SettingsArea; a QObject can't
    // derive from both.
    SettingsStore &m_store;
    // Kept so that the record can be read again after construction. Whatever the callback captures
    // must live as long as this map.
    Read m_read;
    // Property name to full key, such as autoAudio to meetings.autoAudio. The short name has lost
    // the front part, so the key can't be rebuilt from it. Two keys of one record with the same
    // last part would share an entry, so last parts must differ within a record. An unknown name
    // gives an empty key.
    QHash<QString, QString> m_keys;
    // The JSON type by property name. JSON has a single number type, so whole and fractional
    // settings are both Double here, and a number that was never set comes from settingsJson() as
    // Null.
    QHash<QString, QJsonValue::Type> m_kinds;
};

// The settings pages' records, each a SettingsSwitches map under its short name
// (Switches.meeting.autoAudio).
class SwitchesArea : public QQmlPropertyMap
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Switches)
    QML_SINGLETON

public:
    // The maps placed in here stay put for QML: updateValue() answers an assignment to a record's
    // name with the value already held, so the assignment changes nothing.
    explicit SwitchesArea(SettingsStore &store, QObject *parent = nullptr);
    static SwitchesArea *create(QQmlEngine *, QJSEngine *);

    // Null for a name that isn't a record, so callers have to check the result.
    SettingsSwitches *record(const QString &name) const
    {
        // An unknown name gives an invalid QVariant, which converts to a null QObject pointer, and
        // qobject_cast passes null through.
        return qobject_cast<SettingsSwitches *>(value(name).value<QObject *>());
    }

protected:
    // The records themselves are fixed.
    QVariant updateValue(const QString &name, const QVariant &) override { return value(name); }
};

// The properties without WRITE (nsLevel, hiFiMusic, pipeline and noiseEngine) can't be assigned
// through this type, yet they carry NOTIFY, so bindings to them still follow changes made
// elsewhere.
class AudioSettingsArea : public SettingsArea
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AudioSettings)
    QML_SINGLETON
    Q_PROPERTY(bool musicians READ musicians WRITE setMusicians NOTIFY changed)
    Q_PROPERTY(bool echoCancel READ echoCancel WRITE setEchoCancel NOTIFY changed)
    Q_PROPERTY(bool autoGain READ autoGain WRITE setAutoGain NOTIFY changed)
    Q_PROPERTY(int nsLevel READ nsLevel NOTIFY changed)
    Q_PROPERTY(bool hiFiMusic READ hiFiMusic NOTIFY changed)
    Q_PROPERTY(bool pipeline READ pipeline NOTIFY changed)
    Q_PROPERTY(QString noiseEngine READ noiseEngine NOTIFY changed)

public:
    using SettingsArea::SettingsArea;
    static AudioSettingsArea *create(QQmlEngine *, QJSEngine *);

    bool musicians() const;
    void setMusicians(bool on);
    bool echoCancel() const;
    void setEchoCancel(bool on);
    bool autoGain() const;
    void setAutoGain(bool on);
    int nsLevel() const;
    bool hiFiMusic() const;
    bool pipeline() const;
    QString noiseEngine() const;
};

// Only the two times and directOnly can be written here; the other four properties are for
// reading.
class NotifySettingsArea : public SettingsArea
{
    Q_OBJECT
    QML_NAMED_ELEMENT(NotifySettings)
    QML_SINGLETON
    Q_PROPERTY(bool dnd READ dnd NOTIFY changed)
    Q_PROPERTY(int dndFrom READ dndFrom WRITE setDndFrom NOTIFY changed)
    Q_PROPERTY(int dndTo READ dndTo WRITE setDndTo NOTIFY changed)
    Q_PROPERTY(bool upcoming READ upcoming NOTIFY changed)
    Q_PROPERTY(int upcomingMin READ upcomingMin NOTIFY changed)
    Q_PROPERTY(bool chatNew READ chatNew NOTIFY changed)
    Q_PROPERTY(bool directOnly READ directOnly WRITE setDirectOnly NOTIFY changed)

public:
    using SettingsArea::SettingsArea;
    static NotifySettingsArea *create(QQmlEngine *, QJSEngine *);

    bool dnd() const;
    // Half hours since midnight, 0 to 47.
    int dndFrom() const;
    // Counted as twice the hour, plus one for the half: 22:30 is 45 and 07:00 is 14.
    void setDndFrom(int halfHour);
    int dndTo() const;
    // A span across midnight has a start above its end, as 45 to 14 for 22:30 to 07:00, so code
    // that compares the two can't assume that from is the smaller.
    void setDndTo(int halfHour);
    bool upcoming() const;
    int upcomingMin() const;
    bool chatNew() const;
    bool directOnly() const;
    void setDirectOnly(bool on);
};

// The on/off settings can be written here, while the levels, bgMode and bgImage can only be read.
class VideoSettingsArea : public SettingsArea
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VideoSettings)
    QML_SINGLETON
    Q_PROPERTY(bool hd READ hd WRITE setHd NOTIFY changed)
    Q_PROPERTY(bool originalRatio READ originalRatio WRITE setOriginalRatio NOTIFY changed)
    Q_PROPERTY(bool mirror READ mirror WRITE setMirror NOTIFY changed)
    Q_PROPERTY(int bgMode READ bgMode NOTIFY changed)
    Q_PROPERTY(QString bgImage READ bgImage NOTIFY changed)
    Q_PROPERTY(bool touchUp READ touchUp WRITE setTouchUp NOTIFY changed)
    Q_PROPERTY(int touchUpLevel READ touchUpLevel NOTIFY changed)
    Q_PROPERTY(bool lowLight READ lowLight WRITE setLowLight NOTIFY changed)
    Q_PROPERTY(bool manualLowLight READ manualLowLight WRITE setManualLowLight NOTIFY changed)
    Q_PROPERTY(int lowLightLevel READ lowLightLevel NOTIFY changed)

public:
    using SettingsArea::SettingsArea;
    static VideoSettingsArea *create(QQmlEngine *, QJSEngine *);

    bool hd() const;
    void setHd(bool on);
    bool originalRatio() const;
    void setOriginalRatio(bool on);
    bool mirror() const;
    void setMirror(bool on);
    int bgMode() const;
    QString bgImage() const;
    bool touchUp() const;
    void setTouchUp(bool on);
    int touchUpLevel() const; // 0 to 100
    bool lowLight() const;
    void setLowLight(bool on);
    bool manualLowLight() const;
    void setManualLowLight(bool on);
    int lowLightLevel() const; // 0 to 100
};

// autoAudio can also be reached as Switches.meeting.autoAudio, so a value may change without a
// call to the setter here.
class MeetingSettingsArea : public SettingsArea
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MeetingSettings)
    QML_SINGLETON
    Q_PROPERTY(bool autoAudio READ autoAudio WRITE setAutoAudio NOTIFY changed)
    Q_PROPERTY(bool windowViewAuto READ windowViewAuto WRITE setWindowViewAuto NOTIFY changed)
    Q_PROPERTY(bool hideSelf READ hideSelf WRITE setHideSelf NOTIFY changed)
    Q_PROPERTY(bool largeGallery READ largeGallery WRITE setLargeGallery NOTIFY changed)

public:
    using SettingsArea::SettingsArea;
    static MeetingSettingsArea *create(QQmlEngine *, QJSEngine *);

    bool autoAudio() const;
    void setAutoAudio(bool on);
    bool windowViewAuto() const;
    void setWindowViewAuto(bool on);
    bool hideSelf() const;
    void setHideSelf(bool on);
    // 49 tiles a page instead of 25.
    bool largeGallery() const;
    // For 60 tiles this means two pages when on and three when off.
    void setLargeGallery(bool on);
};

// The limit's flag and its number are separate properties, so no special number has to stand for
// "no limit".
class ShareSettingsArea : public SettingsArea
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ShareSettings)
    QML_SINGLETON
    Q_PROPERTY(bool viewFullScreen READ viewFullScreen WRITE setViewFullScreen NOTIFY changed)
    Q_PROPERTY(bool showOwnChrome READ showOwnChrome WRITE setShowOwnChrome NOTIFY changed)
    Q_PROPERTY(bool askBeforeTakeover READ askBeforeTakeover WRITE setAskBeforeTakeover NOTIFY changed)
    Q_PROPERTY(bool limitFps READ limitFps WRITE setLimitFps NOTIFY changed)
    Q_PROPERTY(int limitFpsValue READ limitFpsValue WRITE setLimitFpsValue NOTIFY changed)

public:
    using SettingsArea::SettingsArea;
    static ShareSettingsArea *create(QQmlEngine *, QJSEngine *);

    bool viewFullScreen() const;
    void setViewFullScreen(bool on);
    bool showOwnChrome() const;
    void setShowOwnChrome(bool on);
    bool askBeforeTakeover() const;
    void setAskBeforeTakeover(bool on);
    bool limitFps() const;
    void setLimitFps(bool on);
    int limitFpsValue() const;
    void setLimitFpsValue(int fps);
};

// lastCleared has no WRITE, so QML can show it but not assign it.
class GeneralSettingsArea : public SettingsArea
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GeneralSettings)
    QML_SINGLETON
    Q_PROPERTY(bool exitToTray READ exitToTray WRITE setExitToTray NOTIFY changed)
    Q_PROPERTY(QString lastCleared READ lastCleared NOTIFY changed)
    Q_PROPERTY(int skinTone READ skinTone WRITE setSkinTone NOTIFY changed)

public:
    using SettingsArea::SettingsArea;
    static GeneralSettingsArea *create(QQmlEngine *, QJSEngine *);

    bool exitToTray() const;
    void setExitToTray(bool on);
    QString lastCleared() const;
    int skinTone() const;
    void setSkinTone(int tone);
};

// Every property here can be written, unlike in the audio, notification and video areas.
class CaptionSettingsArea : public SettingsArea
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CaptionSettings)
    QML_SINGLETON
    Q_PROPERTY(int chatScale READ chatScale WRITE setChatScale NOTIFY changed)
    Q_PROPERTY(int color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(int size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(QString font READ font WRITE setFont NOTIFY changed)
    Q_PROPERTY(bool poppedOut READ poppedOut WRITE setPoppedOut NOTIFY changed)
    Q_PROPERTY(QString speakLanguage READ speakLanguage WRITE setSpeakLanguage NOTIFY changed)
    Q_PROPERTY(QString localModel READ localModel WRITE setLocalModel NOTIFY changed)

public:
    using SettingsArea::SettingsArea;
    static CaptionSettingsArea *create(QQmlEngine *, QJSEngine *);

    // The chat's text size in percent, beside the captions on the Accessibility page.
    int chatScale() const;
    // In percent, so 150 means one and a half times the normal size, not a factor of 1.5.
    void setChatScale(int percent);
    int color() const;
    // Takes an index, not a packed colour value.
    void setColor(int index);
    int size() const;
    void setSize(int points);
    QString font() const;
    void setFont(const QString &family);
    bool poppedOut() const;
    void setPoppedOut(bool on);
    QString speakLanguage() const;
    void setSpeakLanguage(const QString &code);
    QString localModel() const;
    void setLocalModel(const QString &id);
};
