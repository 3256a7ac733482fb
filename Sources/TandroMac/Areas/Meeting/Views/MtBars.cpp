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

int MtBars::hidden(double width, int removed, bool isHost, bool captionsPinned)
{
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
    if (isHost || !grantSettings)
        return true;
    const QJsonValue client = grantSettings->value(QStringLiteral("client"));
    if (!client.isObject())
        return true;
    const QJsonValue auto_ = client.toObject().value(QStringLiteral("autoCaptions"));
    return !(auto_.isBool() && !auto_.toBool());
}

QString MtBars::clockText(int seconds)
{
    const int s = std::max(0, seconds);
    return QString::asprintf("%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
}

QString MtBars::badgeText(int unread)
{
    if (unread < 1)
        return QString();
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

#include "MtColor.h"

QColor MtPalette::roomBack() { return MtColor::roomBack(); }
QColor MtPalette::stage() { return MtColor::stage(); }
QColor MtPalette::bar() { return MtColor::bar(); }
QColor MtPalette::menu() { return MtColor::menu(); }
QColor MtPalette::menuEdge() { return MtColor::menuEdge(); }
QColor MtPalette::brand() { return MtColor::brand(); }
QColor MtPalette::avatar() { return MtColor::avatar(); }
QColor MtPalette::speaking() { return MtColor::speaking(); }
QColor MtPalette::strike() { return MtColor::strike(); }
QColor MtPalette::recRed() { return MtColor::recRed(); }
QColor MtPalette::endInk() { return MtColor::endInk(); }
QColor MtPalette::endEdge() { return MtColor::endEdge(); }
QColor MtPalette::shield() { return MtColor::shield(); }
QColor MtPalette::danger() { return MtColor::danger(); }

QColor MtPalette::endRed() { return MtColor::endRed(); }
