#include "TdxShortcuts.h"

namespace {

struct Name
{
    TdxShortcuts::Id id;
    const char *raw;
};

using enum TdxShortcuts::Id;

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
};

QKeyCombination ctrl(Qt::Key key, Qt::KeyboardModifiers more = {})
{
    return QKeyCombination(Qt::ControlModifier | more, key);
}

QKeyCombination alt(Qt::Key key, Qt::KeyboardModifiers more = {})
{
    return QKeyCombination(Qt::AltModifier | more, key);
}

QKeyCombination altShift(Qt::Key key)
{
    return alt(key, Qt::ShiftModifier);
}

constexpr auto kMeeting = TdxShortcuts::Scope::meeting;
constexpr auto kHome = TdxShortcuts::Scope::home;

} // namespace

const QList<TdxShortcuts::Row> &TdxShortcuts::rows()
{
    static const QList<Row> table = {
        {galleryPrev,
         QStringLiteral("View the previous page of video participants in gallery view"),
         {QKeyCombination(Qt::Key_PageUp)},
         kMeeting},
        {galleryNext,
         QStringLiteral("View the next page of video participants in gallery view"),
         {QKeyCombination(Qt::Key_PageDown)},
         kMeeting},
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
        {reactPanel, QStringLiteral("Open meeting reactions panel"), {ctrl(Qt::Key_Y, Qt::ShiftModifier)}, kMeeting},
        {react1, QStringLiteral("Send meeting reaction [clapping hands]"), {altShift(Qt::Key_4)}, kMeeting},
        {react2, QStringLiteral("Send meeting reaction [thumbs up]"), {altShift(Qt::Key_5)}, kMeeting},
        {react3, QStringLiteral("Send meeting reaction [love/heart]"), {altShift(Qt::Key_6)}, kMeeting},
        {react4, QStringLiteral("Send meeting reaction [haha/joy]"), {altShift(Qt::Key_7)}, kMeeting},
        {react5, QStringLiteral("Send meeting reaction [wow/open mouth]"), {altShift(Qt::Key_8)}, kMeeting},
        {react6, QStringLiteral("Send meeting reaction [celebrate/tada]"), {altShift(Qt::Key_9)}, kMeeting},
        {chatBigger, QStringLiteral("Increase chat display size"), {}},
        {chatSmaller, QStringLiteral("Decrease chat display size"), {}},
        {chatReset, QStringLiteral("Reset chat display size"), {}},
        {closeWindow, QStringLiteral("Close current window"), {ctrl(Qt::Key_W)}, TdxShortcuts::Scope::fixed},
        {popupNext, QStringLiteral("Navigate among Tandro popup windows"), {}},
        // Qt reports Shift-Tab as Backtab.
        {tabNext, QStringLiteral("Move to the next tab"), {ctrl(Qt::Key_Tab)}, kHome},
        {tabPrev, QStringLiteral("Move to the previous tab"), {ctrl(Qt::Key_Backtab, Qt::ShiftModifier)}, kHome},
        {tabN,
         QStringLiteral("Move to specific tab"),
         {ctrl(Qt::Key_1), ctrl(Qt::Key_2), ctrl(Qt::Key_3), ctrl(Qt::Key_4), ctrl(Qt::Key_5), ctrl(Qt::Key_6),
          ctrl(Qt::Key_7), ctrl(Qt::Key_8)},
         kHome},
        {tabLast, QStringLiteral("Move to the last tab"), {ctrl(Qt::Key_9)}, kHome},
        {shareLog, QStringLiteral("Share log"), {}},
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

int TdxShortcuts::findActive(QKeyCombination chord, bool inMeeting)
{
    if (chord.key() == Qt::Key_unknown || chord.key() == Qt::Key(0))
        return -1;
    const QList<Row> &table = rows();
    for (int i = 0; i < table.size(); ++i) {
        const Scope scope = table[i].scope;
        if (scope == Scope::meeting && !inMeeting)
            continue;
        if ((scope == Scope::home || scope == Scope::chat) && inMeeting)
            continue;
        if (table[i].keys.contains(chord))
            return i;
    }
    return -1;
}
