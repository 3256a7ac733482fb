/*
 * Holds the table of shortcuts and works out which chord each row has now, by laying the user's
 * stored choices over the table's defaults. Entries go by id or by row number, and settings keys
 * are built from the id's raw name. binding decides the chord in force; find, findActive and the
 * shortcut center build on it. Chords and global ticks live in SettingsStore, failed hot key grabs
 * in memory until the process ends.
 */
#include "TdxShortcuts.h"

#include "SettingsStore.h"

#include <QKeySequence>

namespace {

struct Name
{
    TdxShortcuts::Id id;
    // Part of the settings keys (mic is stored under shortcuts.mic), so changing a text cuts the
    // user off from the chord saved under the old one.
    const char *raw;
};

using enum TdxShortcuts::Id;

// An id with a row needs an entry here: without one rawValue is empty, and the row would share its
// settings key with any other unnamed row.
constexpr Name kNames[] = {
    {mic, "mic"},
    {video, "video"},
    {share, "share"},
    {sharePicker, "sharePicker"},
    {sharePause, "sharePause"},
    {participants, "participants"},
    {chatPanel, "chatPanel"},
    {hand, "hand"},
    {reactPanel, "reactPanel"},
    {viewSpeaker, "viewSpeaker"},
    {viewGallery, "viewGallery"},
    {fullScreen, "fullScreen"},
    {nextCamera, "nextCamera"},
    {invite, "invite"},
    {copyInvite, "copyInvite"},
    {recordLocal, "recordLocal"},
    {recordPause, "recordPause"},
    {muteAll, "muteAll"},
    {end, "end"},
    {calendar, "calendar"},
    {tabNext, "tabNext"},
    {tabPrev, "tabPrev"},
    {tabN, "tabN"},
    {tabLast, "tabLast"},
    {chatBigger, "chatBigger"},
    {chatSmaller, "chatSmaller"},
    {chatReset, "chatReset"},
    {popupNext, "popupNext"},
    {shareLog, "shareLog"},
    {closeWindow, "closeWindow"},
    {chatNew, "chatNew"},
    {galleryPrev, "galleryPrev"},
    {galleryNext, "galleryNext"},
    {rcRevoke, "rcRevoke"},
    {readSpeaker, "readSpeaker"},
    {floatingBar, "floatingBar"},
    {react1, "react1"},
    {react2, "react2"},
    {react3, "react3"},
    {react4, "react4"},
    {react5, "react5"},
    {react6, "react6"},
    {chatSearch, "chatSearch"},
    {chatHide, "chatHide"},
    {chatPrev, "chatPrev"},
    {chatNext, "chatNext"},
    {chatBack, "chatBack"},
    {chatForward, "chatForward"},
    {chatCollapse, "chatCollapse"},
    {chatFocusList, "chatFocusList"},
    {chatFocusLatest, "chatFocusLatest"},
    {chatJumpNew, "chatJumpNew"},
    {chatFocusInput, "chatFocusInput"},
    {focusControls, "focusControls"},
    {keepControls, "keepControls"},
    {pushToTalk, "pushToTalk"},
    {search, "search"},
};

QKeyCombination ctrl(Qt::Key key, Qt::KeyboardModifiers more = {})
{
    return QKeyCombination(Qt::ControlModifier | more, key);
}

QKeyCombination alt(Qt::Key key, Qt::KeyboardModifiers more = {})
{
    return QKeyCombination(Qt::AltModifier | more, key);
}

// Digits stand as digits although Shift is held: StShortcutCenter::keyPressed first turns the
// symbol back, so Alt and Shift with $ is looked up as Key_4 and finds react1.
QKeyCombination altShift(Qt::Key key)
{
    return alt(key, Qt::ShiftModifier);
}

constexpr auto kMeeting = TdxShortcuts::Scope::meeting;
constexpr auto kHome = TdxShortcuts::Scope::home;
constexpr auto kChat = TdxShortcuts::Scope::chat;

} // namespace

// The row number is the handle other functions take; it is fixed for the run and not stored. Order
// also ranks, as find and findActive return the first match. Ctrl+2 stands twice, for readSpeaker
// and within tabN, which works because one needs a meeting and the other needs none.
const QList<TdxShortcuts::Row> &TdxShortcuts::rows()
{
    static const QList<Row> table = {
        // Holding Ctrl, Alt and Shift together: a gesture, not a chord.
        {focusControls,
         QStringLiteral("Change focus to Tandro Meeting controls (on top when sharing screen)"),
         {},
         kMeeting},
        {galleryPrev,
         QStringLiteral("View the previous page of video participants in gallery view"),
         {QKeyCombination(Qt::Key_PageUp)},
         kMeeting},
        {galleryNext,
         QStringLiteral("View the next page of video participants in gallery view"),
         {QKeyCombination(Qt::Key_PageDown)},
         kMeeting},
        // Pressing Alt alone.
        {keepControls, QStringLiteral("Hide / show meeting controls"), {}, kMeeting},
        {viewSpeaker, QStringLiteral("Switch to speaker view"), {alt(Qt::Key_F1)}, kMeeting},
        {viewGallery, QStringLiteral("Switch to gallery view"), {alt(Qt::Key_F2)}, kMeeting},
        {video, QStringLiteral("Start/stop video"), {alt(Qt::Key_V)}, kMeeting},
        {mic, QStringLiteral("Mute/unmute my audio"), {alt(Qt::Key_A)}, kMeeting},
        {muteAll, QStringLiteral("Mute audio for everyone except host (host only)"), {alt(Qt::Key_M)}, kMeeting},
        {share, QStringLiteral("Start/stop screen sharing"), {alt(Qt::Key_S)}, kMeeting},
        {sharePicker,
         QStringLiteral("Show/hide windows and applications available to share"),
         {altShift(Qt::Key_S)},
         kMeeting},
        {sharePause, QStringLiteral("Pause/resume screen sharing"), {alt(Qt::Key_T)}, kMeeting},
        {recordLocal, QStringLiteral("Start/stop local recording"), {alt(Qt::Key_R)}, kMeeting},
        {recordPause, QStringLiteral("Pause/resume recording"), {alt(Qt::Key_P)}, kMeeting},
        {nextCamera, QStringLiteral("Switch camera"), {alt(Qt::Key_N)}, kMeeting},
        {fullScreen, QStringLiteral("Enter/exit full screen mode"), {alt(Qt::Key_F)}, kMeeting},
        {chatPanel, QStringLiteral("Show/hide in-meeting chat panel"), {alt(Qt::Key_H)}, kMeeting},
        {participants, QStringLiteral("Show/hide participants panel"), {alt(Qt::Key_U)}, kMeeting},
        {invite, QStringLiteral("Open the invite window"), {alt(Qt::Key_I)}, kMeeting},
        {copyInvite, QStringLiteral("Copy invite link"), {altShift(Qt::Key_I)}, kMeeting},
        {hand, QStringLiteral("Raise/lower hand"), {alt(Qt::Key_Y)}, kMeeting},
        {end, QStringLiteral("End meeting"), {alt(Qt::Key_Q)}, kMeeting},
        {rcRevoke, QStringLiteral("Revoke/give up remote control permission"), {altShift(Qt::Key_G)}, kMeeting},
        {readSpeaker, QStringLiteral("Read active speaker name"), {ctrl(Qt::Key_2)}, kMeeting},
        {floatingBar,
         QStringLiteral("Show/hide floating meeting controls"),
         {ctrl(Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier)},
         kMeeting},
        {pushToTalk, QStringLiteral("Push-to-talk"), {QKeyCombination(Qt::Key_Space)}, TdxShortcuts::Scope::fixed},
        {reactPanel, QStringLiteral("Open meeting reactions panel"), {ctrl(Qt::Key_Y, Qt::ShiftModifier)}, kMeeting},
        {react1, QStringLiteral("Send meeting reaction [clapping hands]"), {altShift(Qt::Key_4)}, kMeeting},
        {react2, QStringLiteral("Send meeting reaction [thumbs up]"), {altShift(Qt::Key_5)}, kMeeting},
        {react3, QStringLiteral("Send meeting reaction [love/heart]"), {altShift(Qt::Key_6)}, kMeeting},
        {react4, QStringLiteral("Send meeting reaction [haha/joy]"), {altShift(Qt::Key_7)}, kMeeting},
        {react5, QStringLiteral("Send meeting reaction [wow/open mouth]"), {altShift(Qt::Key_8)}, kMeeting},
        {react6, QStringLiteral("Send meeting reaction [celebrate/tada]"), {altShift(Qt::Key_9)}, kMeeting},
        {chatSearch, QStringLiteral("Search in chat or channel"), {ctrl(Qt::Key_F)}, kChat},
        {chatHide, QStringLiteral("Hide current chat session"), {ctrl(Qt::Key_W, Qt::ShiftModifier)}, kChat},
        {chatPrev, QStringLiteral("Go to previous chat"), {ctrl(Qt::Key_Up)}, kChat},
        {chatNext, QStringLiteral("Go to next chat"), {ctrl(Qt::Key_Down)}, kChat},
        {chatBack, QStringLiteral("Back"), {ctrl(Qt::Key_BracketLeft)}, kChat},
        {chatForward, QStringLiteral("Forward"), {ctrl(Qt::Key_BracketRight)}, kChat},
        {chatNew, QStringLiteral("New chat"), {ctrl(Qt::Key_N)}, kChat},
        {chatCollapse, QStringLiteral("Collapse all"), {ctrl(Qt::Key_C, Qt::ShiftModifier)}, kChat},
        {chatFocusList, QStringLiteral("Focus keyboard to list of all chats/channels"), {ctrl(Qt::Key_L)}, kChat},
        {chatFocusLatest,
         QStringLiteral("Focus keyboard to latest message in a chat/channel"),
         {ctrl(Qt::Key_U, Qt::ShiftModifier)},
         kChat},
        {chatJumpNew,
         QStringLiteral("Jump to start of new messages in chat/channel"),
         {ctrl(Qt::Key_N, Qt::ShiftModifier)},
         kChat},
        {chatFocusInput, QStringLiteral("Focus chat input field"), {altShift(Qt::Key_E)}, kChat},
        {search, QStringLiteral("Global search"), {ctrl(Qt::Key_E)}, TdxShortcuts::Scope::fixed},
        {chatBigger, QStringLiteral("Increase chat display size"), {ctrl(Qt::Key_Plus)}},
        {chatSmaller, QStringLiteral("Decrease chat display size"), {ctrl(Qt::Key_Minus)}},
        {chatReset, QStringLiteral("Reset chat display size"), {ctrl(Qt::Key_0)}},
        {closeWindow, QStringLiteral("Close current window"), {ctrl(Qt::Key_W)}, TdxShortcuts::Scope::fixed},
        {popupNext, QStringLiteral("Navigate among Tandro popup windows"), {QKeyCombination(Qt::Key_F6)}},
        // Qt reports Shift-Tab as Backtab.
        {tabNext, QStringLiteral("Move to the next tab"), {ctrl(Qt::Key_Tab)}, kHome},
        {tabPrev, QStringLiteral("Move to the previous tab"), {ctrl(Qt::Key_Backtab, Qt::ShiftModifier)}, kHome},
        {tabN,
         QStringLiteral("Move to specific tab"),
         {ctrl(Qt::Key_1), ctrl(Qt::Key_2), ctrl(Qt::Key_3), ctrl(Qt::Key_4), ctrl(Qt::Key_5), ctrl(Qt::Key_6),
          ctrl(Qt::Key_7), ctrl(Qt::Key_8)},
         kHome},
        {tabLast, QStringLiteral("Move to the last tab"), {ctrl(Qt::Key_9)}, kHome},
        {shareLog, QStringLiteral("Share log"), {ctrl(Qt::Key_V, Qt::AltModifier | Qt::ShiftModifier)}},
        {calendar, QStringLiteral("Show/hide Calendar side panel"), {ctrl(Qt::Key_J, Qt::ShiftModifier)}, kHome},
    };
    return table;
}

int TdxShortcuts::index(Id id)
{
    const QList<Row> &table = rows();
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].id == id)
            return i;
    }
    return -1;
}

QString TdxShortcuts::rawValue(Id id)
{
    for (const Name &name : kNames) {
        if (name.id == id)
            return QString::fromLatin1(name.raw);
    }
    return QString();
}

std::optional<TdxShortcuts::Id> TdxShortcuts::fromRaw(const QString &raw)
{
    for (const Name &name : kNames) {
        if (raw == QLatin1String(name.raw))
            return name.id;
    }
    return std::nullopt;
}

TdxShortcuts::Scope TdxShortcuts::scope(Id id)
{
    const int row = index(id);
    return row >= 0 ? rows().at(row).scope : Scope::any;
}

namespace {

// Needs a valid row, so callers check first. The global tick uses the same key with .global added.
QString bindingKey(int row)
{
    return QStringLiteral("shortcuts.") + TdxShortcuts::rawValue(TdxShortcuts::rows().at(row).id);
}

bool valid(int row)
{
    return row >= 0 && row < TdxShortcuts::rows().size();
}

// The user's stored chord: none when nothing usable is stored, else the chord (empty when
// the user removed it).
std::optional<std::optional<QKeyCombination>> stored(const SettingsStore &settings, int row)
{
    // An empty outer optional means the default applies; an empty inner one means the user wants
    // no chord. Ctrl+N is saved as 67108942 (67108864 for Ctrl plus 78 for N), a removed chord as
    // 0; -1 or a value that is no number counts as not stored.
    const QJsonValue v = settings.value(bindingKey(row));
    if (!v.isDouble() || v.toDouble() == -1)
        return std::nullopt;
    const double d = v.toDouble();
    // Checked before the cast, since converting a double beyond int's range is undefined. Such a
    // value reads as a removed chord, not as the default.
    if (d <= 0 || d > double(std::numeric_limits<int>::max()))
        return std::optional<QKeyCombination>();
    return std::optional<QKeyCombination>(QKeyCombination::fromCombined(int(d)));
}

QList<bool> &failedFlags()
{
    static QList<bool> flags;
    if (flags.size() != TdxShortcuts::rows().size())
        flags = QList<bool>(TdxShortcuts::rows().size(), false);
    return flags;
}

} // namespace

// Whether two rows can be live at the same moment. A meeting row is apart from home and chat rows;
// other pairs collide, home with chat included. The lambda knows one order, so it is asked both
// ways.
bool TdxShortcuts::collide(Scope a, Scope b)
{
    const auto apart = [](Scope x, Scope y) {
        return x == Scope::meeting && (y == Scope::home || y == Scope::chat);
    };
    return !apart(a, b) && !apart(b, a);
}

// Whether the user may rebind the row. A single stored chord could not replace tabN's eight, and a
// gesture has no chord to replace. binding, setBinding and findActive all branch on this.
bool TdxShortcuts::editable(int row)
{
    if (!valid(row))
        return false;
    const Row &r = rows().at(row);
    return r.scope != Scope::fixed && r.id != Id::tabN && gesture(row).isEmpty() && r.keys.size() <= 1;
}

TdxShortcuts::Section TdxShortcuts::section(int row)
{
    if (!valid(row))
        return Section::general;
    const Row &r = rows().at(row);
    if (r.scope == Scope::chat)
        return Section::chat;
    return r.scope == Scope::meeting || r.id == Id::pushToTalk ? Section::meeting : Section::general;
}

// Text for the two rows worked by modifiers alone, which StShortcutCenter spots on key release.
// Empty marks an ordinary row, and editable relies on that.
QString TdxShortcuts::gesture(int row)
{
    if (!valid(row))
        return {};
    switch (rows().at(row).id) {
    case Id::focusControls:
        return QStringLiteral("Ctrl+Alt+Shift");
    case Id::keepControls:
        return QStringLiteral("Alt");
    default:
        return {};
    }
}

// Whether a row may be a desktop-wide hot key; global tells whether it is one now. The reactions
// are refused although they are meeting rows, and popupNext is let in by its id.
bool TdxShortcuts::canGlobal(int row)
{
    if (!valid(row))
        return false;
    const Row &r = rows().at(row);
    switch (r.id) {
    case Id::reactPanel:
    case Id::react1:
    case Id::react2:
    case Id::react3:
    case Id::react4:
    case Id::react5:
    case Id::react6:
        return false;
    case Id::popupNext:
        return true;
    // A gesture of modifiers alone cannot be grabbed from the desktop.
    case Id::focusControls:
    case Id::keepControls:
        return false;
    default:
        return r.scope == Scope::meeting;
    }
}

// A locked row is global whatever the settings hold, and setGlobal leaves it alone. If the desktop
// refuses its chord, StShortcutCenter::globalRefused marks the failure but cannot untick it.
bool TdxShortcuts::lockGlobal(int row)
{
    return valid(row) && rows().at(row).id == Id::floatingBar;
}

// The chord in force: the table's for a row that cannot be edited, else the user's choice, else
// the default unless another row has taken it. For tabN this gives Ctrl+1 alone, so matching code
// reads that row's keys instead.
std::optional<QKeyCombination> TdxShortcuts::binding(const SettingsStore &settings, int row)
{
    if (!valid(row))
        return std::nullopt;
    const Row &r = rows().at(row);
    const std::optional<QKeyCombination> def =
        r.keys.isEmpty() ? std::nullopt : std::optional<QKeyCombination>(r.keys.first());
    if (!editable(row))
        return def;
    // The inner value may be empty: a removed chord ends the search here and does not bring the
    // default back.
    if (const auto mine = stored(settings, row))
        return *mine;
    if (!def)
        return std::nullopt;
    // A default the user gave to another row in reach stops working here.
    for (int other = 0; other < rows().size(); ++other) {
        if (other == row || !editable(other) || !collide(rows().at(other).scope, r.scope))
            continue;
        // Asks stored, not binding, as two rows asking for each other's binding would recurse
        // without end. If the user gives Alt+A to video, mic loses that default until video gives
        // it up or mic gets a stored chord of its own.
        const auto theirs = stored(settings, other);
        if (theirs && *theirs && **theirs == *def)
            return std::nullopt;
    }
    return def;
}

void TdxShortcuts::setBinding(SettingsStore &settings, int row, std::optional<QKeyCombination> chord)
{
    if (!editable(row))
        return;
    const QList<QKeyCombination> &keys = rows().at(row).keys;
    // Choosing the default deletes the setting. For mic, Alt+A removes shortcuts.mic, Alt+B stores
    // its combined number, and nullopt stores 0, which stored reads as a removed chord.
    const bool isDefault = chord ? (!keys.isEmpty() && keys.first() == *chord) : keys.isEmpty();
    if (isDefault)
        settings.remove(bindingKey(row));
    else
        settings.set(bindingKey(row), QJsonValue(chord ? chord->toCombined() : 0));
}

// canGlobal comes first, so a tick left in the settings for a row that may not be global has no
// effect. A missing or non-boolean value is off.
bool TdxShortcuts::global(const SettingsStore &settings, int row)
{
    if (!canGlobal(row))
        return false;
    if (lockGlobal(row))
        return true;
    const QJsonValue v = settings.value(bindingKey(row) + QStringLiteral(".global"));
    return v.isBool() ? v.toBool() : false;
}

void TdxShortcuts::setGlobal(SettingsStore &settings, int row, bool on)
{
    if (!canGlobal(row) || lockGlobal(row))
        return;
    const QString key = bindingKey(row) + QStringLiteral(".global");
    if (!on)
        settings.remove(key);
    else
        settings.set(key, QJsonValue(true));
}

bool TdxShortcuts::globalFailed(int row)
{
    return valid(row) && failedFlags().at(row);
}

void TdxShortcuts::setGlobalFailed(int row, bool failed)
{
    if (valid(row))
        failedFlags()[row] = failed;
}

// Removes the keys directly, past the editable and lockGlobal checks of the setters, so values
// left under unchangeable rows go too.
void TdxShortcuts::restoreDefaults(SettingsStore &settings)
{
    for (int row = 0; row < rows().size(); ++row) {
        settings.remove(bindingKey(row));
        settings.remove(bindingKey(row) + QStringLiteral(".global"));
        setGlobalFailed(row, false);
    }
}

// Tells which other row already has the chord, skipping rows that cannot be live beside the given
// one. With the defaults, Ctrl+2 asked for chatNew passes over readSpeaker, a meeting row, and
// returns tabN. An invalid row such as -1 searches the whole table.
int TdxShortcuts::find(const SettingsStore &settings, QKeyCombination chord, int row)
{
    if (chord.key() == Qt::Key(0) || chord.key() == Qt::Key_unknown)
        return -1;
    for (int other = 0; other < rows().size(); ++other) {
        if (other == row || (valid(row) && !collide(rows().at(other).scope, rows().at(row).scope)))
            continue;
        const Row &r = rows().at(other);
        if (r.id == Id::tabN ? r.keys.contains(chord) : binding(settings, other) == chord)
            return other;
    }
    return -1;
}

// Judges the chord by itself; conflicts are left to find. It needs Ctrl, Alt or Meta, or else a
// function or paging key: Shift+A is refused, Shift+F5 passes.
bool TdxShortcuts::bindable(QKeyCombination chord)
{
    const int key = chord.key();
    // Key_Shift to Key_Alt spans Shift, Control, Meta and Alt; AltGr's value lies outside that
    // range and is tested by itself.
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Backspace || key == Qt::Key_Escape ||
        (key >= Qt::Key_Shift && key <= Qt::Key_Alt) || key == Qt::Key_AltGr)
        return false;
    if (format(chord).isEmpty())
        return false;
    const Qt::KeyboardModifiers m = chord.keyboardModifiers();
    const bool held = m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // An exact match on the modifiers, so Ctrl+W is refused while Ctrl+Shift+W, chatHide's
    // default, passes.
    if (m == Qt::ControlModifier && (key == Qt::Key_Q || key == Qt::Key_W || key == Qt::Key_Space))
        return false;
    // Alt+Tab would pass the last test as a held chord, so it is turned down here.
    if (key == Qt::Key_Tab && !(m & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const bool alone = (key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    return held || alone;
}

QString TdxShortcuts::format(std::optional<QKeyCombination> chord)
{
    if (!chord || chord->key() == Qt::Key(0))
        return kNotSet;
    // Qt's own names for these read as abbreviations ("PgUp") or as its key code ("Backtab").
    QString name;
    switch (chord->key()) {
    case Qt::Key_PageUp:
        name = QStringLiteral("Page Up");
        break;
    case Qt::Key_PageDown:
        name = QStringLiteral("Page Down");
        break;
    case Qt::Key_Backtab:
        name = QStringLiteral("Tab");
        break;
    default:
        return QKeySequence(*chord).toString(QKeySequence::NativeText);
    }
    if (chord->keyboardModifiers() == Qt::NoModifier)
        return name;
    // Qt writes the modifiers in the platform's style when paired with A; then that one letter is
    // cut. Where they are spelt out, Ctrl+Shift+A becomes Ctrl+Shift+ and Backtab ends as
    // Ctrl+Shift+Tab.
    QString mods = QKeySequence(QKeyCombination(chord->keyboardModifiers(), Qt::Key_A)).toString(QKeySequence::NativeText);
    mods.chop(1);
    return mods + name;
}

// The row a key press stands for now, or -1. Whether the chat is shown is not weighed, and a fixed
// row may be returned; StShortcutCenter::run settles both.
int TdxShortcuts::findActive(const SettingsStore &settings, QKeyCombination chord, bool inMeeting)
{
    if (chord.key() == Qt::Key_unknown || chord.key() == Qt::Key(0))
        return -1;
    const QList<Row> &table = rows();
    for (int i = 0; i < table.size(); ++i) {
        const Scope scope = table[i].scope;
        if (scope == Scope::meeting && !inMeeting)
            continue;
        // With the defaults, Ctrl+2 gives readSpeaker in a meeting and tabN outside one.
        if ((scope == Scope::home || scope == Scope::chat) && inMeeting)
            continue;
        // An editable row matches its chord in force, so a removed or displaced default no longer
        // fires. Other rows match any of their table keys, which lets Ctrl+1 to Ctrl+8 all reach
        // tabN.
        if (editable(i) ? binding(settings, i) == chord : table[i].keys.contains(chord))
            return i;
    }
    return -1;
}
