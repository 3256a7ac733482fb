#pragma once
// State that hangs on tiles and on the shown screen share: reaction badges, dimmed tiles, the
// share in the separate window, the viewer's zoom and pan, annotation flags (published as one
// value), and the engine's per-room memories (the meeting policy has its own holder).

#include "MtViewerInk.h"

#include <QHash>
#include <QSet>
#include <QString>

struct MtTileBadge
{
    int seq = 0;
    QString emoji;
    bool operator==(const MtTileBadge &) const = default;
};

struct MtB4
{
    QHash<QString, MtTileBadge> badges;
    QSet<QString> dimmed;
    QString dualKey;
    double viewZoom = 0; // 0: scaled to fit
    double viewPanX = 0;
    double viewPanY = 0;
    bool annotating = false;
    bool annoAllowed = true;
    int focusControls = 0;

    bool operator==(const MtB4 &) const = default;
};

class MtB4Engine
{
public:
    int badgeSeq = 0;
    QString dualPopKey;
    QString dualDeclined;
    bool dimOn = false;
    MtViewerInk viewer;
    QString viewKey;
};
