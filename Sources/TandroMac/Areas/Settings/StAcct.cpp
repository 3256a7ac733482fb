/*
 * Presents the signed-in user to the account page and passes its actions on to the portal and the
 * sign-out code. It stores no user data: each getter reads AppState or ShHomeModel afresh, and a
 * change in either raises the one changed signal that refreshes all the properties. A single
 * shared instance serves both C++ callers and QML.
 */
#include "StAcct.h"

#include "AppState.h"
#include "PgOpen.h"
#include "PgWeb.h"
#include "ShAuthModel.h"
#include "ShHomeModel.h"
#include "StPages.h"
#include "StWindowController.h"
#include "TdxRoles.h"
#include "Workspace.h"

namespace {

// A real user comes first; the sample one appears only when nobody is signed in and StShot has an
// id.
std::optional<TdxUser> shownUser(const AppState &app)
{
    if (app.user())
        return app.user();
    if (!StShot::id().isEmpty())
        return TdxUser{QStringLiteral("sample-user"), QStringLiteral("Maya Lindqvist"),
                       QStringLiteral("maya.lindqvist@example.test"), std::nullopt};
    return std::nullopt;
}

} // namespace

StAcct::StAcct(AppState &app, ShHomeModel &home, ShAuthModel &auth, Workspace &(*workspace)(), QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_home(home)
    , m_auth(auth)
    , m_workspace(workspace)
{
    connect(&m_app, &AppState::userChanged, this, &StAcct::changed);
    connect(&m_home, &ShHomeModel::presenceChanged, this, &StAcct::changed);
}

// Created on first use and never deleted, so the references it holds must stay valid until the
// program ends.
StAcct &StAcct::shared()
{
    static StAcct *acct =
        new StAcct(AppState::shared(), ShHomeModel::shared(), ShAuthModel::shared(), &Workspace::shared, nullptr);
    return *acct;
}

StAcct *StAcct::create(QQmlEngine *, QJSEngine *)
{
    StAcct *a = &shared();
    // Without this the QML engine could delete the shared object when it shuts down, leaving
    // shared() with a dangling reference.
    QJSEngine::setObjectOwnership(a, QJSEngine::CppOwnership);
    return a;
}

bool StAcct::hasUser() const
{
    return shownUser(m_app).has_value();
}

// Tries the name, then the email, then a fixed text, so the page has something to show even with
// no user.
QString StAcct::name() const
{
    const auto user = shownUser(m_app);
    if (user && !user->name.isEmpty())
        return user->name;
    if (user && !user->email.isEmpty())
        return user->email;
    return QStringLiteral("Signed in");
}

QString StAcct::email() const
{
    const auto user = shownUser(m_app);
    return user ? user->email : QString();
}

QString StAcct::initials() const
{
    const auto user = shownUser(m_app);
    const QString two = twoInitials(user ? user->name : QString());
    // With an empty name this takes the first letter of what name() falls back to: the email's, or
    // "S" from "Signed in".
    return two.isEmpty() ? name().left(1).toUpper() : two;
}

QString StAcct::presenceName() const
{
    switch (m_home.presence()) {
    case 1:
        return QStringLiteral("Away");
    case 2:
        return QStringLiteral("Do not disturb");
    default:
        return QStringLiteral("Available");
    }
}

QColor StAcct::presenceColor() const
{
    switch (m_home.presence()) {
    case 1:
        return TdxRoles::presenceAway();
    case 2:
        return TdxRoles::presenceBusy();
    default:
        return TdxRoles::presenceAvailable();
    }
}

QString StAcct::masked(const QString &email)
{
    const qsizetype at = email.indexOf(u'@');
    if (at < 0 || at <= 3)
        return email;
    return email.left(3) + QStringLiteral("***") + email.mid(at);
}

// Takes the first two words, not the first and last: "Anna Maria Lee" gives "AM" and "Anna" gives
// "A".
QString StAcct::twoInitials(const QString &name)
{
    const QStringList parts = name.simplified().split(u' ', Qt::SkipEmptyParts);
    QString out;
    for (const QString &p : parts) {
        if (out.size() == 2)
            break;
        out += p.at(0).toUpper();
    }
    return out;
}

void StAcct::openPortal(const QString &path) const
{
    PgOpen::url(m_workspace(), PgWeb::page(path));
}

void StAcct::signOut()
{
    StWindowController::closeLater();
    m_auth.signOut();
}
