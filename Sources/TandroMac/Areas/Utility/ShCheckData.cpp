/*
 * Builds the checklist's table once, on first use, and hands out the same constant data from then
 * on. area() turns compact "key|text" lines into items whose ids join the area's id and the key,
 * areas() puts the areas together in the order they are shown, and total() counts the items of
 * that result. ShChecklistModel stores its marks under these ids and pairs its rows with the areas
 * by position, so ids and order matter beyond the text.
 */
#include "ShCheckData.h"

// A key needs to be unique only within its area: "window" gives "start.window" in one area and
// "share.window" in another. Two equal keys in one area would share one mark in the model, so a
// tick on one row would show on both and be counted twice.
ShCheckArea ShCheckData::area(const QString &id, const QString &title, const QStringList &lines)
{
    // The items start empty, so an area whose lines all lack a bar is still returned, with its id,
    // its title and no items.
    ShCheckArea out{id, title, {}};
    for (const QString &line : lines) {
        // The first bar alone splits the line: "a|b|c" gives the key "a" and the text "b|c". A
        // statement may therefore hold a bar itself, but a key may not.
        const qsizetype bar = line.indexOf(u'|');
        // indexOf gives -1 when there is no bar. A bar at the very start, at 0, passes this test
        // and makes an item with an empty key, whose id is just the area's id and the dot.
        if (bar < 0)
            continue;
        // For "esc|Esc closes dialogs and pop-ups" in the area "access" the bar is at 3: left(3)
        // is "esc", mid(4) starts just after the bar, and the id becomes "access.esc". The text is
        // not trimmed, so a space after the bar would show in the row and in the report.
        out.items.append({id + u'.' + line.left(bar), line.mid(bar + 1)});
    }
    return out;
}

// The model subtracts its working and problem marks from this number to get the items not tried,
// so it has to count the same table that the marks are counted over. An area without items adds
// nothing.
int ShCheckData::total()
{
    // The lambda runs on the first call only, and C++ makes other threads that arrive meanwhile
    // wait for it. Keeping the result relies on the table being constant: if areas could change at
    // run time, this number would stay at its first value and the not-tried counts would be off.
    static const int count = [] {
        int n = 0;
        // This loop builds the table if nothing has asked for it before. That works because
        // areas() does not call total(); a call back from there would enter this static's
        // initialisation again, which C++ leaves undefined.
        for (const ShCheckArea &a : areas())
            n += int(a.items.size());
        return n;
    }();
    return count;
}

// Callers get a reference to the one table and can hold on to its areas and items without copying
// them. Positions are the same for every caller: the model makes one row model per area in its
// constructor and later finds it by the same index, and doneIn() takes such an index too.
const QList<ShCheckArea> &ShCheckData::areas()
{
    // The area ids and item keys act as a file format, because marks are saved under them.
    // Rewording the text after a bar keeps the mark, but renaming "esc" to "escape" would leave a
    // saved "access.esc" matching no row, and the item would read as not tried. A statement that
    // comes to mean something else needs a new key, or an earlier mark would count for it. Areas
    // and items can be added at any place, though the report numbers the areas by position.
    static const QList<ShCheckArea> table = {
        area(QStringLiteral("start"), QStringLiteral("Install and start"),
             {QStringLiteral("opens|Tandro opens from the desktop's application menu (its entry is Tandro)"),
              QStringLiteral("icon|The Tandro icon shows in the task bar and in the window switcher"),
              QStringLiteral("window|The first window looks right: nothing cut off, text readable"),
              QStringLiteral("reopen|Quit and open again: the window comes back where it was"),
              QStringLiteral("second|Opening Tandro a second time brings the running window forward (no second copy)"),
              QStringLiteral(
                  "menubar|Closing the window keeps Tandro in the system tray; the tray icon brings it back")}),
        area(QStringLiteral("signin"), QStringLiteral("Sign in"),
             {QStringLiteral("email|Sign in with e-mail and password"),
              QStringLiteral("social|Sign in with Google / Microsoft / Apple (the browser opens and comes back)"),
              QStringLiteral("wrong|A wrong password shows a clear message"),
              QStringLiteral("stays|After quitting and reopening I am still signed in"),
              QStringLiteral("signout|Sign out works and shows the welcome page"),
              QStringLiteral("switch|Switch account / Add account works")}),
        area(QStringLiteral("home"), QStringLiteral("Home"),
             {QStringLiteral("clock|Home shows the clock, today's date and my meetings"),
              QStringLiteral("newmeeting|New meeting starts a meeting"),
              QStringLiteral("jointile|Join opens the Join window; a 10-digit ID is accepted"),
              QStringLiteral("schedule|Schedule opens the Schedule window"),
              QStringLiteral("search|Search (Ctrl+E) finds pages, meetings and recordings"),
              QStringLiteral("avatar|The avatar menu opens; Available / Away / Do not disturb changes the dot"),
              QStringLiteral("history|History (the clock arrow) lists the pages and recordings I opened"),
              QStringLiteral(
                  "rail|The side tabs open Meetings, Chat, Tasks, Whiteboards, Recordings, Scheduler, Contacts"),
              QStringLiteral("mode|Settings > General > Color mode: light and dark both look right")}),
        area(QStringLiteral("join"), QStringLiteral("Join and the pre-join preview"),
             {QStringLiteral("preview|The pre-join preview shows my camera picture"),
              QStringLiteral("previewav|The preview's Audio / Video buttons and device lists work"),
              QStringLiteral("joinid|Joining by Meeting ID gets me into the meeting"),
              QStringLiteral("passcode|A meeting with a passcode asks for it and accepts it"),
              QStringLiteral(
                  "link|Clicking an tandro:// link in the browser (Open in app) opens the preview of that meeting"),
              QStringLiteral("waiting|The waiting room shows until the host lets me in"),
              QStringLiteral("host|Starting my own meeting makes me the host"),
              QStringLiteral("leave|Leave / End closes the meeting and Home is usable again")}),
        area(QStringLiteral("audio"), QStringLiteral("Microphone and speaker"),
             {QStringLiteral("micask|The microphone works in the first meeting without any other setup"),
              QStringLiteral("hearme|Others hear me clearly"), QStringLiteral("hearthem|I hear others clearly"),
              QStringLiteral("mute|Mute / unmute works and others see it"),
              QStringLiteral("devices|Changing the microphone / speaker in the meeting works"),
              QStringLiteral("noise|Background noise (typing, fan) is reduced for others"),
              QStringLiteral("echo|On the laptop's own speakers others hear no echo of themselves"),
              QStringLiteral("devtest|Help > Test speaker & microphone: chime heard, my voice played back"),
              QStringLiteral("airpods|Bluetooth headphones / a headset connect and are used")}),
        area(QStringLiteral("video"), QStringLiteral("Camera and effects"),
             {QStringLiteral("camask|The camera works in the first meeting without any other setup"),
              QStringLiteral("seeme|Others see my video"), QStringLiteral("camoff|Stop video / Start video works"),
              QStringLiteral("blur|Blur and a picture background look clean around my head and hands"),
              QStringLiteral("effects|Avatars, filters and studio effects sit correctly on my face"),
              QStringLiteral("mirror|Mirror my video and HD in Settings > Video change the picture"),
              QStringLiteral("smooth|My video stays smooth; the computer does not get very hot or loud")}),
        area(QStringLiteral("meeting"), QStringLiteral("In the meeting"),
             {QStringLiteral("tiles|I see the other participants' video and names"),
              QStringLiteral("speaker|The person talking is highlighted; Speaker / Gallery view switch works"),
              QStringLiteral("people|The Participants list is right (names, mute icons, host)"),
              QStringLiteral("chat|In-meeting chat: send and receive"),
              QStringLiteral("react|Reactions and Raise hand show for everyone"),
              QStringLiteral("hostctl|Host: mute a participant, Mute all, admit from the waiting room, remove"),
              QStringLiteral("home|During a meeting Home / Chat stay usable; \"Return to meeting\" brings it back"),
              QStringLiteral("full|Full screen and back works"),
              QStringLiteral("reconnect|After a short Wi-Fi drop the meeting comes back by itself")}),
        area(QStringLiteral("share"), QStringLiteral("Screen sharing"),
             {QStringLiteral("perm|Sharing starts without asking for any system permission; others see my screen"),
              QStringLiteral("screen|Share the whole screen: others see it sharp"),
              QStringLiteral("window|Share one window: others see only that window"),
              QStringLiteral("bar|The share bar shows on my screen but not in what others see"),
              QStringLiteral("pause|Pause / Resume / Stop share work"),
              QStringLiteral("sound|\"Share sound\": others hear my computer's sound"),
              QStringLiteral("annotate|Annotate: I can draw on my share and others see it"),
              QStringLiteral("view|When someone else shares I see it; zoom / fit works"),
              QStringLiteral("remote|Remote control: request, allow, control, stop")}),
        area(QStringLiteral("captions"), QStringLiteral("Captions"),
             {QStringLiteral("on|CC turns captions on and lines appear while people talk"),
              QStringLiteral("box|The caption box can be dragged and stays where I put it"),
              QStringLiteral("lang|Changing the caption / translation language works"),
              QStringLiteral("ownshare|Captions still show (only to me) while I share my screen")}),
        area(QStringLiteral("record"), QStringLiteral("Recording"),
             {QStringLiteral("local|Record on this computer starts and stops; the others see \"recording\""),
              QStringLiteral("ready|After the meeting the \"Your recording is ready\" card appears"),
              QStringLiteral("plays|The recording plays (Recordings > Local recordings > Play)"),
              QStringLiteral("cloud|Recordings lists my cloud recordings and one plays in the player"),
              QStringLiteral("mini|The player's small floating window stays on top and goes back"),
              QStringLiteral("historyrec|A recording I opened shows in Home > History")}),
        area(QStringLiteral("chat"), QStringLiteral("Chat"),
             {QStringLiteral("list|Chat lists my conversations"),
              QStringLiteral("send|Send a message; the other side receives it"),
              QStringLiteral("receive|A message sent to me appears without reloading"),
              QStringLiteral("card|A new message shows an Tandro card at the bottom right (up to three stacked)"),
              QStringLiteral("banner|With Tandro hidden, a new message shows a desktop notification"),
              QStringLiteral("open|Clicking the card / notification opens that conversation")}),
        area(QStringLiteral("plan"), QStringLiteral("Scheduler, contacts, tasks, whiteboards"),
             {QStringLiteral("sched|Schedule a meeting; it appears in Home and Meetings"),
              QStringLiteral("edit|Edit and delete a scheduled meeting"),
              QStringLiteral("remind|The \"Upcoming meeting\" reminder appears before the start; Start works"),
              QStringLiteral("contacts|Contacts lists my academy's people; Meet / Chat work"),
              QStringLiteral("tasks|Tasks: add, tick, edit, delete"),
              QStringLiteral("boards|Whiteboards: create, draw, reopen")}),
        area(QStringLiteral("settings"), QStringLiteral("Settings"),
             {QStringLiteral("pages|Every Settings page opens without an empty or broken part"),
              QStringLiteral("keep|A changed setting is still changed after quitting and reopening"),
              QStringLiteral(
                  "audiopage|Settings > Audio: device lists, level meter, Advanced shows the noise engine line"),
              QStringLiteral("videopage|Settings > Video: preview, backgrounds, effects tiles"),
              QStringLiteral("keys|Keyboard shortcuts work (for example mute / unmute)"),
              QStringLiteral("stats|Settings > Statistics shows live numbers during a meeting")}),
        area(QStringLiteral("access"), QStringLiteral("Keyboard and screen reader"),
             {QStringLiteral("vo|A screen reader (Orca) reads the names of buttons on Home and in the meeting"),
              QStringLiteral("tab|Tab and Shift+Tab move through the controls; Return / Space press them"),
              QStringLiteral("esc|Esc closes dialogs and pop-ups")}),
        area(QStringLiteral("stable"), QStringLiteral("Stability"),
             {QStringLiteral("long|A 30-minute meeting without a crash or freeze"),
              QStringLiteral("sleep|Suspending the computer and waking it again: Tandro still works"),
              QStringLiteral("battery|Battery drain and heat are acceptable in a meeting"),
              QStringLiteral("quit|Quit (Ctrl+Q) closes everything; nothing stays behind")}),
    };
    // Nothing changes the table after this, so the reference stays good until the program's
    // statics are destroyed at exit.
    return table;
}
