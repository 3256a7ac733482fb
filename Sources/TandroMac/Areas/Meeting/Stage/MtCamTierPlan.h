#pragma once
// The camera plan for a send tier and a number of CPU steps taken.

struct MtCamTierPlan
{
    bool reduced = false; // capture 640 x 360, one layer
    double fps = 30;
    int level = 0;     // 0 is the full plan
    bool weak = false; // capture capped to maxLines lines
    bool singleLayer = false;
    int maxLines = 0;

    bool operator==(const MtCamTierPlan &) const = default;
};
