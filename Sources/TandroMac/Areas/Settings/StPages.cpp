/*
 * Holds the fixed table of settings pages and answers three questions from it: which page a name
 * means, which pages a search lists, and which page the screenshot variable asks for. A page is
 * known everywhere by its position, so the table, the key list and the Page enum must keep the
 * same order. Lookups trim and lower-case the input first. StShot reads its variable once and
 * resolves it through StPages, trying the keys before the names.
 */
#include "StPages.h"

#include <QtGlobal>

namespace {

// Keeps the first of equal words, in the order given. The comparison is case-sensitive, so two
// spellings that differ in case would both stay.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *w : list) {
        const QString s = QString::fromUtf8(w);
        if (!out.contains(s))
            out.append(s);
    }
    return out;
}

} // namespace

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid. When a page is added or moved, change the Page enum and keys() with it: nothing here
// checks that they agree. Search words may be shared between pages; "raise hand" stands under
// General, Meetings & webinars and Keyboard shortcuts, so that search lists all three.
const QList<StPageDef> &StPages::all()
{
    static const QList<StPageDef> pages = {
        {QStringLiteral("General"), QStringLiteral("gearshape"),
         words({"appearance", "skin tone", "emoji", "auto-start", "startup", "presence", "away", "status",
                "diagnostic", "log", "clear data", "reactions", "raise hand", "start with windows", "inactive",
                "clear", "app data", "cache", "version", "version numbers", "apps", "theme", "accent", "color",
                "colour", "classic", "bloom", "agave", "rose", "color mode", "colour mode", "dark mode", "dark",
                "light", "system setting", "night", "navigation bar", "reset", "rail", "order", "exit preference",
                "exit", "notification area", "tray", "minimize", "close the window", "launch at login",
                "login item", "menu bar"})},
        {QStringLiteral("Video & effects"), QStringLiteral("video"),
         words({"camera", "webcam", "video", "background", "virtual background", "blur", "effects", "mirror", "hd",
                "preview", "filters", "low light", "high definition", "video preview", "appearance", "touch up",
                "indoors", "adventure", "artistic", "rotate", "not seeing any video", "portrait lighting",
                "original ratio", "aspect ratio", "auto-framing", "auto framing", "frames", "stickers", "avatars",
                "studio effects", "eyebrows", "moustache", "beard", "lip color", "diagnostic",
                "video diagnostic"})},
        {QStringLiteral("Audio"), QStringLiteral("headphones"),
         words({"microphone", "mic", "speaker", "headphones", "sound", "volume", "test", "noise", "echo",
                "original sound", "test speaker", "test microphone", "output volume", "input volume", "level",
                "automatically adjust microphone volume", "microphone modes", "noise removal", "musicians",
                "high-fidelity music mode", "high fidelity", "hi-fi", "music", "background noise suppression",
                "noise suppression", "echo cancellation", "enhanced audio processing", "advanced",
                "learn more"})},
        {QStringLiteral("Notifications & sounds"), QStringLiteral("bell"),
         words({"notification", "sound", "alert", "banner", "do not disturb", "chat notifications",
                "new chat messages", "direct messages", "message preview", "until dismissed", "sharing desktop",
                "silence", "activity center", "bell", "dnd", "hours", "upcoming meetings", "reminder", "notify me",
                "minutes before", "new recordings", "recording available", "group chats", "channels", "except",
                "keywords", "keywords mentioned", "contacts mentioned", "mute channel", "sounds",
                "chat message sound", "chime"})},
        {QStringLiteral("Meetings & webinars"), QString(),
         words({"meeting", "webinar", "join", "leave", "mute", "participant", "reactions", "gallery", "names",
                "confirm", "video preview", "camera off", "microphone muted", "computer audio", "full screen",
                "meeting timer", "duration", "controls visible", "space", "push to talk", "unmute", "invite link",
                "clipboard", "hide self view", "own video", "lock", "show in gallery", "video tile",
                "confirm when leaving", "participant names", "names visible", "active speaker", "non-video",
                "toolbar", "animate emojis", "maximum participants", "participants per screen", "gallery view",
                "25 participants", "49 participants", "my notes", "notes", "meeting window view",
                "single window", "dual window", "pop out", "shared content", "profile pictures",
                "pictures in chat", "skin tone", "chime", "mute/unmute", "sound", "raised hand", "raise hand",
                "hand chime"})},
        {QStringLiteral("Recording"), QString(),
         words({"recording", "record", "cloud recording", "recordings", "local recording",
                "record on this computer", "store my recording at", "recording folder", "recording location",
                "remaining", "free space", "disk space", "choose a location", "after each meeting",
                "when the meeting ends", "cloud recording storage", "manage recordings", "voice prompt",
                "recording prompt", "being recorded"})},
        {QStringLiteral("Share screen"), QString(),
         words({"share", "screen", "window", "presenter", "green border", "full screen", "fullscreen",
                "scale to fit", "fit to window", "share button", "entire desktop", "preview available content",
                "show my tandro windows", "meeting windows", "sharing toolbar", "annotation toolbar",
                "meeting notifications", "side-by-side", "side by side", "advanced", "frames-per-second",
                "frame rate", "fps", "screen capture mode", "legacy operating systems"})},
        {QStringLiteral("Chat"), QStringLiteral("bubble.left.and.bubble.right"),
         words({"chat", "message", "unread", "reset left sidebar", "reset", "reorder", "drag", "chat preferences",
                "badge", "badges", "unread badge", "manage badge settings", "link preview", "preview", "links",
                "sidebar", "recents", "message grouping", "sections", "folders", "collapse", "first unread",
                "latest unread", "channels", "meeting chats"})},
        {QStringLiteral("Accessibility"), QString(),
         words({"chat size", "font", "text size", "screen reader", "narrator", "alerts", "on-device captions",
                "offline captions", "speech model", "whisper", "test on-device captions",
                "write captions on this device", "caption service", "captions", "closed captioning", "subtitles",
                "caption color", "font type", "pop out overlay", "pin to bottom", "speaking language",
                "speech recognition", "i speak", "my language", "spoken language", "caption style", "dim video",
                "flashing", "stripes", "photosensitive", "seizure", "gif", "animations", "meeting permissions",
                "chat display size", "font size", "zoom", "raised hand", "waiting room", "joined",
                "muted by host", "screen sharing", "remote control", "IM chat"})},
        {QStringLiteral("Keyboard shortcuts"), QStringLiteral("keyboard"),
         words({"keyboard", "shortcut", "hotkey", "keys", "hot key", "global shortcut", "mute", "raise hand",
                "reaction", "full screen", "switch camera", "invite", "chat display size", "meeting controls",
                "active speaker", "tab", "popup windows", "share log", "chat", "search in chat", "new chat",
                "collapse all", "next chat", "previous chat", "latest message", "new messages", "chat input",
                "push-to-talk", "push to talk", "space"})},
        {QStringLiteral("Statistics"), QString(),
         words({"statistics", "stats", "cpu", "memory", "bandwidth", "network", "latency", "jitter", "packet loss",
                "proxy", "connection", "data centre", "data center", "encryption", "version", "resolution",
                "frames per second", "report problem", "feedback", "test speaker", "test microphone",
                "test meeting", "camera preview"})},
        {QStringLiteral("My account"), QStringLiteral("person"),
         words({"account", "profile", "name", "email", "sign out", "edit my profile", "advanced features",
                "version", "role", "academy", "presence", "status", "photo", "picture", "avatar",
                "where you're logged in", "sessions", "devices", "sign me out of all sessions"})},
    };
    return pages;
}

// One short key for each page, in table order: "notifications" at 3 is "Notifications & sounds".
// Keys must be written in lower case, because index() and pageFor() lower their input and then
// compare exactly.
const QStringList &StPages::keys()
{
    static const QStringList k = {
        QStringLiteral("general"),       QStringLiteral("video"),    QStringLiteral("audio"),
        QStringLiteral("notifications"), QStringLiteral("meetings"), QStringLiteral("recording"),
        QStringLiteral("share"),         QStringLiteral("chat"),     QStringLiteral("accessibility"),
        QStringLiteral("keyboard"),      QStringLiteral("statistics"), QStringLiteral("account"),
    };
    return k;
}

// Four passes from strict to loose: whole name, key, start of a name, any part of a name. Within a
// pass the first page in table order wins. So "share" is found as a key (6), "a" as the start of
// "Audio" (2), and "sounds" only as a part of "Notifications & sounds" (3).
int StPages::index(const QString &page)
{
    const QString key = page.trimmed().toLower();
    // An empty text is the start of every name, so without this test it would give page 0 instead
    // of -1.
    if (key.isEmpty())
        return -1;
    const QList<StPageDef> &pages = all();
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).name.toLower() == key)
            return i;
    }
    if (const int k = int(keys().indexOf(key)); k >= 0)
        return k;
    // Must finish for all pages before the looser pass begins: "s" gives "Share screen" (6),
    // though "Video & effects" (1) comes earlier and contains an s.
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).name.toLower().startsWith(key))
            return i;
    }
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).name.toLower().contains(key))
            return i;
    }
    return -1;
}

// Returns indexes into all(), in rising order. A page is listed when its name or one of its search
// words contains the query, so "raise hand" gives 0, 4 and 9. It does not work the other way
// round: "fps counter" finds nothing, although "fps" is a search word.
QList<int> StPages::listed(const QString &query, bool signedIn, bool shot)
{
    const QString q = query.trimmed().toLower();
    QList<int> out;
    const QList<StPageDef> &pages = all();
    for (int i = 0; i < pages.size(); ++i) {
        // Ending the loop is enough because the account page is last. A page placed after it would
        // vanish for signed-out users too, so this would then have to skip just the one page.
        if (i == Account && !signedIn && !shot)
            break;
        const StPageDef &def = pages.at(i);
        // An empty query, or one of blanks only, lists every page that is allowed.
        bool hit = q.isEmpty() || def.name.toLower().contains(q);
        // Stops at the first word that matches. The words are lowered here because the table holds
        // some with capitals, such as "IM chat".
        for (qsizetype w = 0; !hit && w < def.seeds.size(); ++w)
            hit = def.seeds.at(w).toLower().contains(q);
        if (hit)
            out.append(i);
    }
    return out;
}

QString StShot::id()
{
    // Read on the first call and then kept, so a later change to the environment is not seen.
    static const QString value = qEnvironmentVariable("TDX_SHOT");
    return value;
}

int StShot::page()
{
    // Resolved once from the kept value; call pageFor() to resolve another text.
    static const int value = pageFor(id());
    return value;
}

// "settings" gives 0, "settings:audio" gives 2, and " Settings: Chat " gives 7 after trimming and
// lowering. A text that is neither "settings" nor starts with "settings:" gives -1.
int StShot::pageFor(const QString &id)
{
    const QString v = id.trimmed().toLower();
    if (v == u"settings")
        return 0;
    if (!v.startsWith(u"settings:"))
        return -1;
    // 9 is the length of "settings:"; the second trim allows blanks after the colon.
    const QString rest = v.mid(9).trimmed();
    // An exact key is tried before index(), which would look at the display names first.
    if (const int k = int(StPages::keys().indexOf(rest)); k >= 0)
        return k;
    // An unknown or empty page name falls back to General (0), so -1 is left to mean that the text
    // does not ask for settings at all.
    return qMax(0, StPages::index(rest));
}
