#pragma once
// The shortcut table as far as the shell uses it: the ids, their labels and the default
// chords of the shell's own entries (Command is Ctrl here). The settings area's shortcut
// centre brings the full table, the user's bindings and the editor.

#include <QKeyCombination>
#include <QList>
#include <QString>

#include <optional>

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
    };

    struct Row
    {
        Id id;
        QString label;
        // The chords that run the entry by default; tabN takes Ctrl with the digits 1 to 8.
        QList<QKeyCombination> keys;
    };

    static const QList<Row> &rows();
    // The row of an id; -1 when the table has none.
    static int index(Id id);
    static QString rawValue(Id id);
    static std::optional<Id> fromRaw(const QString &raw);
};
