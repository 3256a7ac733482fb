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
};

QKeyCombination ctrl(Qt::Key key, Qt::KeyboardModifiers more = {})
{
    return QKeyCombination(Qt::ControlModifier | more, key);
}

} // namespace

const QList<TdxShortcuts::Row> &TdxShortcuts::rows()
{
    static const QList<Row> table = {
        {mic, QStringLiteral("Mute/unmute my audio"), {}},
        {video, QStringLiteral("Start/stop video"), {}},
        {share, QStringLiteral("Start/stop screen sharing"), {}},
        {sharePicker, QStringLiteral("Show/hide windows and applications available to share"), {}},
        {sharePause, QStringLiteral("Pause/resume screen sharing"), {}},
        {participants, QStringLiteral("Show/hide participants panel"), {}},
        {chatPanel, QStringLiteral("Show/hide in-meeting chat panel"), {}},
        {hand, QStringLiteral("Raise/lower hand"), {}},
        {reactPanel, QStringLiteral("Open meeting reactions panel"), {}},
        {viewSpeaker, QStringLiteral("Switch to speaker view"), {}},
        {viewGallery, QStringLiteral("Switch to gallery view"), {}},
        {fullScreen, QStringLiteral("Enter/exit full screen mode"), {}},
        {nextCamera, QStringLiteral("Switch camera"), {}},
        {invite, QStringLiteral("Open the invite window"), {}},
        {copyInvite, QStringLiteral("Copy invite link"), {}},
        {recordLocal, QStringLiteral("Start/stop local recording"), {}},
        {recordPause, QStringLiteral("Pause/resume recording"), {}},
        {muteAll, QStringLiteral("Mute audio for everyone except host (host only)"), {}},
        {end, QStringLiteral("End meeting"), {}},
        {calendar, QStringLiteral("Show/hide Calendar side panel"), {ctrl(Qt::Key_J, Qt::ShiftModifier)}},
        // Qt reports Shift-Tab as Backtab.
        {tabNext, QStringLiteral("Move to the next tab"), {ctrl(Qt::Key_Tab)}},
        {tabPrev, QStringLiteral("Move to the previous tab"), {ctrl(Qt::Key_Backtab, Qt::ShiftModifier)}},
        {tabLast, QStringLiteral("Move to the last tab"), {ctrl(Qt::Key_9)}},
        {tabN,
         QStringLiteral("Move to specific tab"),
         {ctrl(Qt::Key_1), ctrl(Qt::Key_2), ctrl(Qt::Key_3), ctrl(Qt::Key_4), ctrl(Qt::Key_5), ctrl(Qt::Key_6),
          ctrl(Qt::Key_7), ctrl(Qt::Key_8)}},
        {chatBigger, QStringLiteral("Increase chat display size"), {}},
        {chatSmaller, QStringLiteral("Decrease chat display size"), {}},
        {chatReset, QStringLiteral("Reset chat display size"), {}},
        {popupNext, QStringLiteral("Navigate among Tandro popup windows"), {}},
        {shareLog, QStringLiteral("Share log"), {}},
        {closeWindow, QStringLiteral("Close current window"), {ctrl(Qt::Key_W)}},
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
