#pragma once
// Which screen the meeting window shows; a failure carries its text, an end its card.

#include "MtStatusCard.h"

#include <QString>

struct MtPhase
{
    enum class Kind { Prejoin, Joining, Passcode, Waiting, Room, Failed, Ended };

    Kind kind = Kind::Joining;
    QString failText;
    MtStatusCard card = MtStatusCard::YouLeft;

    static MtPhase of(Kind k) { return MtPhase{k, {}, MtStatusCard::YouLeft}; }
    static MtPhase failed(const QString &text) { return MtPhase{Kind::Failed, text, MtStatusCard::YouLeft}; }
    static MtPhase ended(MtStatusCard card) { return MtPhase{Kind::Ended, {}, card}; }

    bool is(Kind k) const { return kind == k; }
    bool operator==(const MtPhase &) const = default;
};
