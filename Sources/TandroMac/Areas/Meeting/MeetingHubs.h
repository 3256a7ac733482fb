#pragma once
// The app-wide objects a meeting reads: the user's settings and the signed-in account. The app
// passes its own; a test can pass a store over a file of its own.

class AppState;
class SettingsStore;

struct MeetingHubs
{
    SettingsStore &settings;
    AppState &state;
};
