/*
 * Turns window width, open panel, role and meeting settings into what the bars display, without
 * keeping state between calls. The mask of hidden items starts from those already removed and
 * grows until the rest fit. The palette getters pass on their colours from TdxRoles, and tips with
 * shortcuts come from MtTip.
 */
#include "MtBars.h"
#include "MtB5.h"

#include "SettingsStore.h"

#include <algorithm>

int MtBars::stageInset(int panel)
{
    switch (panel) {
    case 1:
    case 2:
        return 391;
    case 3:
        return 381;
    default:
        return 0;
    }
}

int MtBars::toolbarInset(int panel)
{
    switch (panel) {
    case 1:
    case 2:
        return 391;
    case 3:
        return 393;
    default:
        return 0;
    }
}

double MtBars::toolbarWidth(double width, int panel)
{
    return std::max(0.0, width - toolbarInset(panel));
}

// Folds in the order of the table until the rest fit or everything in it is folded. Example: a
// host at width 800 with nothing removed or pinned has 396 of room for 553; folding HostTools
// leaves 466, then Participants 366, so the result is 18.
int MtBars::hidden(double width, int removed, bool isHost, bool captionsPinned)
{
    // HostTools is not removable, so a bit for it in `removed` is dropped; only folding can set
    // it.
    int out = removed & kRemovable;
    const double room = width - 20 - 384;
    struct Item
    {
        int bit;
        int width;
        bool counts;
    };
    const Item order[] = {{HostTools, 87, isHost}, {Participants, 100, true}, {Share, 93, true},
                          {Chat, 93, true},        {React, 93, true}};
    double sum = captionsPinned ? 193 : 87;
    for (const Item &i : order) {
        if (i.counts && !(out & i.bit))
            sum += i.width;
    }
    for (const Item &i : order) {
        if (sum <= room)
            break;
        if (!i.counts || (out & i.bit))
            continue;
        out |= i.bit;
        sum -= i.width;
    }
    return out;
}

bool MtBars::captionsPinned(bool pinned, bool isHost, const std::optional<QJsonObject> &grantSettings)
{
    if (!pinned)
        return false;
    // The host keeps the pin, and so does a guest without grant settings.
    if (isHost || !grantSettings)
        return true;
    const QJsonValue client = grantSettings->value(QStringLiteral("client"));
    if (!client.isObject())
        return true;
    const QJsonValue auto_ = client.toObject().value(QStringLiteral("autoCaptions"));
    // Only an explicit false unpins; a missing or non-boolean value keeps the captions pinned.
    return !(auto_.isBool() && !auto_.toBool());
}

QString MtBars::clockText(int seconds)
{
    // Negative counts show as 00:00:00; 3725 gives 01:02:05.
    const int s = std::max(0, seconds);
    return QString::asprintf("%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
}

QString MtBars::badgeText(int unread)
{
    if (unread < 1)
        return QString();
    // 9 shows as it is, 10 and above as 9+.
    return unread >= 10 ? QStringLiteral("9+") : QString::number(unread);
}

QString MtBars::audioTip(bool audioLeft, bool micOn)
{
    if (audioLeft)
        return QStringLiteral("Join audio");
    return micOn ? QStringLiteral("Mute my audio") : QStringLiteral("Unmute my audio");
}

QString MtBars::shortcutTip(const QString &tip, const QString &anchor)
{
    return MtTip::text(tip, anchor);
}

QString MtBars::notYet(const QString &what)
{
    return what + QStringLiteral(": not available in this version yet");
}

#include "TdxRoles.h"

QColor MtPalette::roomBack() { return TdxRoles::mtRoomBack(); }
QColor MtPalette::stage() { return TdxRoles::mtStage(); }
QColor MtPalette::bar() { return TdxRoles::mtBar(); }
QColor MtPalette::menu() { return TdxRoles::mtMenu(); }
QColor MtPalette::menuEdge() { return TdxRoles::mtMenuEdge(); }
QColor MtPalette::brand() { return TdxRoles::mtBrand(); }
QColor MtPalette::avatar() { return TdxRoles::mtAvatar(); }
QColor MtPalette::speaking() { return TdxRoles::mtSpeaking(); }
QColor MtPalette::strike() { return TdxRoles::mtStrike(); }
QColor MtPalette::recRed() { return TdxRoles::mtRecRed(); }
QColor MtPalette::endInk() { return TdxRoles::mtEndInk(); }
QColor MtPalette::endEdge() { return TdxRoles::mtRoomEndEdge(); }
QColor MtPalette::shield() { return TdxRoles::mtShield(); }
QColor MtPalette::danger() { return TdxRoles::mtDanger(); }

QColor MtPalette::endRed() { return TdxRoles::mtEndRed(); }
