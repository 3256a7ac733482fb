#pragma once
// The app's QML modules, for the executables that load its views (the app, demos and view tests).

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tandro_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ShellKitPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_DesktopPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_MeetingPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_Meeting_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_Meeting_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_MeetingStagePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_HomePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_SearchPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_NotifyPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_AuthPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_LinksPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_WatchPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ChromePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ShellPlugin)
// The Meetings page and the schedule-meeting window.
Q_IMPORT_QML_PLUGIN(Tandro_MeetingsPlugin)
// Recording on this computer: the conversion window.
Q_IMPORT_QML_PLUGIN(Tandro_RecordPlugin)
// Tasks: the page and the in-meeting panel.
Q_IMPORT_QML_PLUGIN(Tandro_TasksPlugin)
// The Scheduler page.
Q_IMPORT_QML_PLUGIN(Tandro_SchedulerPlugin)
// Whiteboards: the document, the store and the live board of a meeting.
Q_IMPORT_QML_PLUGIN(Tandro_WhiteboardPlugin)
// The settings window.
Q_IMPORT_QML_PLUGIN(Tandro_SettingsPlugin)
// The team chat page.
Q_IMPORT_QML_PLUGIN(Tandro_ChatPlugin)
// The Recordings page, the recording player and the share dialog.
Q_IMPORT_QML_PLUGIN(Tandro_RecordingsPlugin)
// The help assistant, the Activity Center and the Contacts page.
Q_IMPORT_QML_PLUGIN(Tandro_HelpPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ActivityPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ContactsPlugin)
// Live captions: the caption box, its menus and the captions window while sharing.
Q_IMPORT_QML_PLUGIN(Tandro_CaptionsPlugin)
