#pragma once
// The meeting window's modal dialog; the kind says what its primary button does.

#include <QString>

struct MtDialog
{
    enum class Kind { Remove, Rename, AskUnmute, MuteAll, E2eeSwitchOn, RecConfirm, Note };

    int id = 0;
    Kind kind = Kind::Note;
    // The participant a remove or rename acts on.
    QString targetIdentity;
    QString targetName;
    QString title;
    QString message;
    QString primary;
    QString close;
    QString checkLabel;
    bool checkOn = false;
    QString text;
};
