#pragma once
// The top camera layer as published.

struct MtCamPlan
{
    bool simulcast = false;
    int maxBitrate = 0; // bits per second
    double fps = 30;

    bool operator==(const MtCamPlan &) const = default;
};
