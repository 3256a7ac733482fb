#pragma once
// A floating reaction or hand bubble over the stage.

#include <QDateTime>
#include <QString>

struct MtFloatReaction
{
    int id = 0;
    QString emoji;
    QString text;
    QDateTime at;
};
