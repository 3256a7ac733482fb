/*
 * Keeps the current card kind and the account it concerns for QML, and routes show() either to
 * that state or to ShChrome. Setters signal only on a real change.
 */
#include "ShCardState.h"

#include "ShChrome.h"
#include "ShMain.h"

#include <QPointer>

ShCardState::ShCardState(QObject *parent)
    : QObject(parent)
{
}

ShCardState &ShCardState::shared()
{
    static ShCardState *instance = new ShCardState(nullptr);
    return *instance;
}

ShCardState *ShCardState::create(QQmlEngine *, QJSEngine *)
{
    ShCardState *s = &shared();
    // Without this the QML engine could take ownership and delete the instance that C++ still
    // uses.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void ShCardState::setKind(int kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged();
}

void ShCardState::setPayloadEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    emit payloadChanged();
}

void ShCardState::setPayloadName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit payloadChanged();
}

void ShCardState::show(int kind)
{
    switch (kind) {
    case SignOut:
    case RemoveAccount:
        setKind(kind);
        return;
    case Updates:
        ShChrome::open(ShChrome::UpdatesCard);
        return;
    case WhatsNew:
        ShChrome::open(ShChrome::WhatsNewCard);
        return;
    // None also lands here and opens About, so a card is cleared through setKind, not show.
    default:
        ShChrome::open(ShChrome::AboutCard);
        return;
    }
}

void ShCardState::showLater(int kind)
{
    QPointer<ShCardState> self(this);
    // The QPointer makes the delayed call do nothing if the object is gone by then.
    ShMain::later(kCardDelay, [self, kind] {
        if (self)
            self->show(kind);
    });
}
