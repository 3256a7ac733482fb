#pragma once
// The transient notice pill: kind 0 confirmation, 1 information, 2 problem.

#include <QString>

struct MtNotice
{
    int id = 0;
    QString text;
    int kind = 1;

    bool operator==(const MtNotice &) const = default;
};
