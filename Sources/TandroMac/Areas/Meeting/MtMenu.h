/*
 * Lists the menus and converts them to and from text by position, the enum value being the index
 * into the list of names.
 */
#pragma once
// The anchored menu or card open in the meeting window; at most one at a time.

#include <QString>
#include <QStringList>

#include <optional>

// The values count up from 0 without gaps because they serve as indexes. A new menu needs its name
// at the same place in `names()`.
enum class MtMenu {
    Audio,
    Video,
    Participants,
    Chat,
    React,
    ReactOptions,
    Share,
    HostTools,
    More,
    End,
    EndFromClose,
    View,
    Security,
    Info,
    RecordCard,
    RecordCardFromMore,
    RecordMenu,
    Tasks,
    Whiteboard
};

namespace MtMenuText {

inline const QStringList &names()
{
    // The order must match the enum: `Share` is 6, and so is the index of "share".
    static const QStringList n{QStringLiteral("audio"),        QStringLiteral("video"),
                               QStringLiteral("participants"), QStringLiteral("chat"),
                               QStringLiteral("react"),        QStringLiteral("reactOptions"),
                               QStringLiteral("share"),        QStringLiteral("hostTools"),
                               QStringLiteral("more"),         QStringLiteral("end"),
                               QStringLiteral("endFromClose"), QStringLiteral("view"),
                               QStringLiteral("security"),     QStringLiteral("info"),
                               QStringLiteral("recordCard"),   QStringLiteral("recordCardFromMore"),
                               QStringLiteral("recordMenu"),   QStringLiteral("tasks"),
                               QStringLiteral("whiteboard")};
    return n;
}

inline QString raw(MtMenu menu)
{
    return names().at(int(menu));
}

// Exact, case-sensitive; anything else is no menu.
inline std::optional<MtMenu> from(const QString &text)
{
    // An unknown or empty text gives -1; "recordCard" gives 14, which is `RecordCard`.
    const qsizetype at = names().indexOf(text);
    return at < 0 ? std::nullopt : std::optional<MtMenu>(MtMenu(at));
}

} // namespace MtMenuText
