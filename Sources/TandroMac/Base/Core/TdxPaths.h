#pragma once
// Every file location the app uses. Paths follow the XDG folders (HOME and XDG_* decide them),
// so a test points those at a temporary folder and touches nothing of the user's.

#include <QString>

class TdxPaths
{
public:
    // ~/.local/share/Tandro: settings and small state files.
    static QString appSupport();
    // A file in appSupport(), e.g. "home.json".
    static QString appFile(const QString &name);
    static QString settingsFile();
    // ~/.local/state/Tandro: the log folder.
    static QString logsDir();
    static QString logFile();
    // ~/.cache/Tandro: downloaded and derived data that can be rebuilt.
    static QString cacheDir();
    // The user's videos folder (XDG_VIDEOS_DIR, else ~/Videos).
    static QString videosDir();
    // The user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents).
    static QString documentsDir();
    // The user's pictures folder (XDG_PICTURES_DIR, else ~/Pictures).
    static QString picturesDir();
    // Creates the folder with its parents; false when that failed.
    static bool ensureDir(const QString &path);
};
