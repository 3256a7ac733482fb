/*
 * Turns a parsed link into text for the join field, adding the web address only when there is a
 * passcode to carry.
 */
#include "ShDeepLink.h"

#include "ShAuthLinks.h"

QString ShDeepLink::joinFieldText(const MeetingLink &link)
{
    if (link.pwd.isEmpty())
        return link.id.digits();
    return webBase() + QStringLiteral("/j/") + link.id.digits() + QStringLiteral("?pwd=") + link.pwd;
}

QString ShDeepLink::webBase()
{
    return ShAuthLinks::webBase();
}
