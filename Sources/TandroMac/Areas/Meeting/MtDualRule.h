#pragma once
// When a screen share goes to a window of its own: automatically for every new share when the
// setting asks for it, or for the share the user popped out. Closing that window by hand keeps
// the share on the stage until no share is left. Also the window's title and size.

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

struct MtDualRule
{
    // The share shown in the window; empty when none.
    QString dualKey;
    QString popKey;
    QString declined;
    bool open = false;

    enum class Step { None, Open, Bind, Close };

    // `shareKey` is the share to show, `shareTileName` its tile's name when the tile exists;
    // `anyScreen` tells whether any tile is a screen share. Returns what the window must do.
    Step sync(const QString &shareKey, const std::optional<QString> &shareTileName, bool anyScreen, bool autoWindow);
    void popOut(const QString &shareKey);
    // The user closed the window.
    void closedByUser();
    // The program closed the window (no share, not wanted, room torn down).
    void closedByProgram();

    static QString title(const QString &name);
    // The window's frame: 80 % of another screen when there is one, else 960 x 600 on the
    // meeting's screen, limited to the usable area and centred in it.
    static QRect frame(const QRect &meetingScreen, const std::optional<QRect> &otherScreen);
};
