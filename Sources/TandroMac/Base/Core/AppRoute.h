#pragma once
// Where the main flow stands: in a meeting, at sign-in, or at home.

#include "MeetingJoin.h"

struct AppRoute
{
    enum class Kind { Meeting, SignIn, Home };

    Kind kind = Kind::SignIn;
    MeetingJoin join; // only meaningful for Kind::Meeting

    static AppRoute meeting(const MeetingJoin &join) { return {Kind::Meeting, join}; }
    static AppRoute signIn() { return {Kind::SignIn, {}}; }
    static AppRoute home() { return {Kind::Home, {}}; }

    bool isMeeting() const { return kind == Kind::Meeting; }

    bool operator==(const AppRoute &other) const
    {
        return kind == other.kind && (kind != Kind::Meeting || join == other.join);
    }
};
