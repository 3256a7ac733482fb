#pragma once
// The shortcut table as far as the app uses it: the ids, their labels, the default chords
// (Command is Ctrl, Option is Alt here) and where each is live. The user's own bindings and
// their editor come with the settings area.

#include <QKeyCombination>
#include <QList>
#include <QString>

#include <optional>

class SettingsStore;

class TdxShortcuts
{
public:
    enum class Id {
        mic,
        video,
        share,
        sharePicker,
        sharePause,
        participants,
        chatPanel,
        hand,
        reactPanel,
        viewSpeaker,
        viewGallery,
        fullScreen,
        nextCamera,
        invite,
        copyInvite,
        recordLocal,
        recordPause,
        muteAll,
        end,
        calendar,
        tabNext,
        tabPrev,
        tabN,
        tabLast,
        chatBigger,
        chatSmaller,
        chatReset,
        popupNext,
        shareLog,
        closeWindow,
        chatNew,
        galleryPrev,
        galleryNext,
        rcRevoke,
        readSpeaker,
        floatingBar,
        react1,
        react2,
        react3,
        react4,
        react5,
        react6,
        chatSearch,
        chatHide,
        chatPrev,
        chatNext,
        chatBack,
        chatForward,
        chatCollapse,
        chatFocusList,
        chatFocusLatest,
        chatJumpNew,
        chatFocusInput,
        focusControls,
        keepControls,
        pushToTalk,
        search,
    };

    // Where an entry is live: meeting only in a meeting, home and chat only outside one; a fixed
    // entry is listed and never run.
    enum class Scope { meeting, home, fixed, any, chat };
    // The group a row is listed under on the keyboard shortcuts page.
    enum class Section { meeting, general, chat };

    struct Row
    {
        Id id;
        QString label;
        // The chords that run the entry by default; tabN takes Ctrl with the digits 1 to 8.
        QList<QKeyCombination> keys;
        Scope scope = Scope::any;
    };

    static const QList<Row> &rows();
    // The row of an id; -1 when the table has none.
    static int index(Id id);
    static QString rawValue(Id id);
    static std::optional<Id> fromRaw(const QString &raw);
    static Scope scope(Id id);
    static Section section(int row);
    // A gesture's text for a row run by modifier keys alone; empty for the others.
    static QString gesture(int row);
    // The first row a pressed chord runs in this context; -1 when none.
    static int findActive(const SettingsStore &settings, QKeyCombination chord, bool inMeeting);

    // The user's own chords and global choices live in the settings: "shortcuts.<id>" (the
    // chord's combined value, 0 when removed) and "shortcuts.<id>.global".
    static bool editable(int row);
    static bool canGlobal(int row);
    static bool lockGlobal(int row);
    // The chord in force; none when removed, or when another row took the default.
    static std::optional<QKeyCombination> binding(const SettingsStore &settings, int row);
    // A chord equal to the default forgets the user's; none removes the row's shortcut.
    static void setBinding(SettingsStore &settings, int row, std::optional<QKeyCombination> chord);
    static bool global(const SettingsStore &settings, int row);
    static void setGlobal(SettingsStore &settings, int row, bool on);
    static bool globalFailed(int row);
    static void setGlobalFailed(int row, bool failed);
    static void restoreDefaults(SettingsStore &settings);
    // The row that already runs this chord where `row` would; -1 when none.
    static int find(const SettingsStore &settings, QKeyCombination chord, int row);
    // Whether a captured chord may be bound: a named key with Ctrl, Alt or Meta, or a
    // function or page key alone.
    static bool bindable(QKeyCombination chord);
    static QString format(std::optional<QKeyCombination> chord);
    // Two scopes meet unless one is the meeting's and the other home or chat.
    static bool collide(Scope a, Scope b);

    static inline const QString kNotSet = QStringLiteral("Not set");
};
