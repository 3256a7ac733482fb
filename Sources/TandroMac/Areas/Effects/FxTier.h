#pragma once
// The effects performance tier (0 Low, 1 Mid, 2 High), decided once per run from the machine,
// TANDRO_TIER and `perf.tier`, and handed to the effects library. Any thread.

class SettingsStore;

class FxTier
{
public:
    // Decided at the first call, with the `perf.tier` of `settings`; fixed for the run after.
    static int value(const SettingsStore &settings);
};
