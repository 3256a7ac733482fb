#pragma once
// The profile cards of this area (the update check, what's new, about): under the avatar of the
// signed-in home, else in a small window of their own; showing one replaces any card window
// still open. Main thread.

#include <QString>
#include <QUrl>

class ShCardState;
class ShPopupHost;
struct ShPopupShell;

class ShProfileCards
{
public:
    enum Kind { Updates = 1, WhatsNew = 2, About = 3 };

    // state: the signed-in home's card under the avatar.
    static void show(const ShPopupShell &shell, ShCardState &state, int kind);
    static ShPopupHost &host();
    // The card a kind shows: any kind but the update check and what's new is the about card.
    static int cardFor(int kind);
    // The build number line's value, empty when it adds nothing to the version.
    static QString build();
    // The card view, for the title bar and the window.
    static QUrl view();
};
