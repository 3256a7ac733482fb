/*
 * Turns account data, the pointer state and the theme into the words and colours that the rows and
 * cards draw. The methods are static and share no state in the class. displayText settles which
 * text stands for an account, and initial, rowLabel and removeLabel expect that result as their
 * `display`. inkFor and cardColorFor take the dark flag as an argument; ink and cardColor read it
 * from ShThemeState at the call and pass it on, while the other colour methods ask TdxRoles
 * directly.
 */
#include "ShAccountLook.h"

#include "ShApi.h"
#include "ShThemeState.h"
#include "ShTokenStore.h"
#include "TdxRoles.h"

ShAccountLook::ShAccountLook(QObject *parent)
    : QObject(parent)
{
}

ShAccountLook::AccountRow ShAccountLook::rowAccount(const ShSavedAccount &account, bool current)
{
    // Filled by position: the first three fields are all QString, so reordering them in AccountRow
    // would still compile and mix them up here.
    return {account.email, account.name, account.avatarUrl, current};
}

QString ShAccountLook::displayText(const QString &name, const QString &email)
{
    return name.isEmpty() ? email : name;
}

QString ShAccountLook::initial(const QString &display)
{
    if (display.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane takes two UTF-16 units, and cutting after one would
    // leave half a character. "zoe" gives "Z"; a name starting with an emoji keeps both units.
    return display.left(display.at(0).isHighSurrogate() ? 2 : 1).toUpper();
}

QUrl ShAccountLook::avatarSource(const QString &avatarUrl)
{
    if (avatarUrl.isEmpty())
        return {};
    const QUrl url(ShApi::absoluteUrl(avatarUrl), QUrl::StrictMode);
    // An address without a scheme or a host yields an empty QUrl, so a malformed picture address
    // is treated like a missing one.
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty() ? url : QUrl();
}

bool ShAccountLook::isCurrent(const QString &email, const QString &me)
{
    return ShTokenStore::sameEmail(email, me);
}

QString ShAccountLook::rowTip(const QString &email, bool current)
{
    // Choosing the current account switches nothing, so its tip is the bare address.
    return current ? email : QStringLiteral("Switch to ") + email;
}

QString ShAccountLook::rowLabel(const QString &display, const QString &email, bool current)
{
    QString label = display + QStringLiteral(", ") + email;
    if (current)
        label += QStringLiteral(", current account");
    return label;
}

QString ShAccountLook::removeLabel(const QString &display)
{
    return QStringLiteral("Remove ") + display + QStringLiteral(" from the list");
}

QColor ShAccountLook::inkFor(bool over, bool dark)
{
    return over ? TdxRoles::accountHoverInkFor(dark) : TdxRoles::accountInkFor(dark);
}

QColor ShAccountLook::ink(bool over)
{
    return inkFor(over, ShThemeState::dark());
}

QColor ShAccountLook::emailInk(bool over)
{
    return over ? TdxRoles::accountHoverInk() : TdxRoles::accountInk();
}

QColor ShAccountLook::rowFill(bool over)
{
    // Transparent rather than a fixed colour, so the surface behind a resting row shows through.
    return over ? TdxRoles::accountHoverFill() : QColor(Qt::transparent);
}

QColor ShAccountLook::checkInk(bool over)
{
    return over ? TdxRoles::accountHoverInk() : TdxRoles::accountCheck();
}

QString ShAccountLook::signOutWords(const QString &me, const QString &next)
{
    // An empty `next` means that no other saved account takes over, so the card speaks of signing
    // in again and ignores `me`.
    if (next.isEmpty())
        return QStringLiteral("You can sign in again any time with your email.");
    const QString who = me.isEmpty() ? QStringLiteral("this account") : me;
    return QStringLiteral("Only ") + who + QStringLiteral(" is signed out. Tandro switches to ") + next +
           QStringLiteral(".");
}

QString ShAccountLook::removeWords(const QString &email, const QString &name)
{
    const QString who = displayText(name, email);
    QString words = QStringLiteral("Remove ") + who;
    // The address follows in brackets only when a name stands in front of it; without a name,
    // `who` is already the address and would appear twice.
    if (who != email)
        words += QStringLiteral(" (") + email + QStringLiteral(")");
    return words + QStringLiteral(" from the Switch account list on this computer? You can add it again any time "
                                  "with Add account.");
}

QColor ShAccountLook::cardColorFor(CardRole role, bool dark)
{
    switch (role) {
    case Title:
    case CancelInk:
        return TdxRoles::accountCardTitleFor(dark);
    case Words:
        return TdxRoles::accountCardWordsFor(dark);
    case CancelFill:
        return TdxRoles::accountCardCancelFillFor(dark);
    case CancelEdge:
        return TdxRoles::accountCardCancelEdgeFor(dark);
    case CardVeil:
        return TdxRoles::hoverVeilFor(dark);
    }
    // Reached only by a value that matches no role, which the cast from int in cardColor can let
    // in.
    return TdxRoles::artDefaultInkFor(dark);
}

QColor ShAccountLook::cardColor(int role)
{
    return cardColorFor(static_cast<CardRole>(role), ShThemeState::dark());
}
