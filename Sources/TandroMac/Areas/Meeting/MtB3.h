#pragma once
// The in-room window state the meeting views draw: bars slid out, window state, gallery
// paging, push-to-talk, the note over the stage, prompts and the toolbar's removed items.
// A value: the session publishes every change of it at once.

#include <QObject>
#include <QQmlEngine>
#include <QString>

struct MtB3
{
    Q_GADGET
    QML_VALUE_TYPE(mtB3)
    Q_PROPERTY(bool barsHidden MEMBER barsHidden)
    Q_PROPERTY(bool fullScreen MEMBER fullScreen)
    Q_PROPERTY(bool windowAway MEMBER windowAway)
    Q_PROPERTY(int galPage MEMBER galPage)
    Q_PROPERTY(int galPages MEMBER galPages)
    Q_PROPERTY(QString hoverTile MEMBER hoverTile)
    Q_PROPERTY(bool pttActive MEMBER pttActive)
    Q_PROPERTY(QString holdNote MEMBER holdNote)
    Q_PROPERTY(bool joinAudioPrompt MEMBER joinAudioPrompt)
    Q_PROPERTY(bool advancedShare MEMBER advancedShare)
    Q_PROPERTY(bool audioTest MEMBER audioTest)
    Q_PROPERTY(QString tasksPrefill MEMBER tasksPrefill)
    Q_PROPERTY(int toolbarRemoved MEMBER toolbarRemoved)
    Q_PROPERTY(bool captionsPinned MEMBER captionsPinned)
    Q_PROPERTY(int voiceMode MEMBER voiceMode)
    Q_PROPERTY(bool namesVisible MEMBER namesVisible)

public:
    bool barsHidden = false;
    bool fullScreen = false;
    bool windowAway = false;
    int galPage = 0;
    int galPages = 1;
    QString hoverTile;
    bool pttActive = false;
    QString holdNote;
    bool joinAudioPrompt = false;
    bool advancedShare = false;
    bool audioTest = false;
    QString tasksPrefill;
    int toolbarRemoved = 0;
    bool captionsPinned = false;
    int voiceMode = 0;
    bool namesVisible = true;

    bool operator==(const MtB3 &) const = default;
};
