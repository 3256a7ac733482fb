#pragma once
// The app's state after a sign-in, without a service behind it: Ann signed in, on the Home page.

#include "AppState.h"
#include "TdxUser.h"

inline void annSignedInAtHome()
{
    AppState::shared().setUser(TdxUser{QStringLiteral("u-1"), QStringLiteral("Ann"), QStringLiteral("a@x.test"), {}});
    AppState::shared().setRoute(AppRoute::home());
}
