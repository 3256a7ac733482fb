#pragma once
// The saved-account operations behind the account menu: switch to a saved account without a
// password, add another account while remembering the one to return to, pick the account
// that takes over at sign-out, remove a saved account, and place notices where the user
// looks. Main thread only; the models are reached through ShAuthHost.

#include <QString>

#include <QCoroTask>

class ShAuthHost;

class ShAccounts
{
public:
    // The address of the account signed in when an add-account flow began; empty when none is open.
    static inline QString addPrev;

    // Checks the saved token with the service, then signs that account in; the current
    // session stays untouched until the answer is in. A switch while one runs is ignored.
    static QCoro::Task<> switchTo(ShAuthHost &host, QString email);
    // Signs the current account out of the app but keeps it saved, and opens the sign-in
    // pane for another account.
    static QCoro::Task<> beginAdd(ShAuthHost &host);
    // The first saved account other than the signed-in one; empty when there is none.
    static QCoro::Task<QString> nextAccount(ShAuthHost &host);
    // Removes a saved account other than the signed-in one; `who` names it in the notice.
    static QCoro::Task<> remove(ShAuthHost &host, QString email, QString who);
    // A notice on the home model while a session is set, else on the signed-out screens.
    static void hint(ShAuthHost &host, const QString &text, bool error);

private:
    static inline bool s_switching = false;
};
