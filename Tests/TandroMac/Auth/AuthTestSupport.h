/*
 * Gives the sign-in tests a host that notes what it is told instead of drawing anything, and a way
 * to look for a secret on disk. Steps whose order matters are appended to `calls`, while texts and
 * notices just keep their latest value. The host's fields are its own, but the app state and the
 * token store it hands out are the process-wide ones, so a new host does not reset those.
 */
#pragma once
// Helpers shared by the sign-in tests: a recording ShAuthHost, running a task to its end,
// and a search of files for a secret that must never be written in the clear.

#include "AppState.h"
#include "ShAuthHost.h"
#include "ShTokenStore.h"
#include "fake/FakeSystemInfo.h"

#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// The fields are public so that a test can also set them beforehand: meEmail(), meName() and
// signInPaneShown() simply answer from them.
class RecordingHost : public ShAuthHost
{
public:
    // The parameter hides the member of the same name, hence the this-> below. A key missing from
    // the reply ends up as an empty string.
    void showSignedIn(const QJsonObject &me, const QString &token) override
    {
        calls << QStringLiteral("showSignedIn");
        // As the home model does: the signed-in user becomes "me".
        this->me = me.value(QLatin1String("email")).toString();
        myName = me.value(QLatin1String("name")).toString();
        signedInUser = me;
        signedInToken = token;
        signedInCount++;
    }
    void showSignIn() override
    {
        // Notes the address held at this very moment, so a test can still see it when the field is
        // cleared afterwards.
        calls << QStringLiteral("showSignIn email=") + email;
        paneSignIn = true;
    }
    void showSocialWait(bool waiting) override
    {
        calls << (waiting ? QStringLiteral("socialWait") : QStringLiteral("emailStep"));
        socialWait = waiting;
    }
    // No value means no error is shown, which is not the same as an empty text.
    void setErrorText(const std::optional<QString> &text) override { errorText = text; }
    void setEmail(const QString &value) override { email = value; }
    void setPassword(const QString &value) override { password = value; }
    void setSignInNotice(Notice severity, const QString &text) override
    {
        signInNotice = text;
        signInSeverity = severity;
    }
    bool signInPaneShown() const override { return paneSignIn; }
    void bringToFront() override { calls << QStringLiteral("bringToFront"); }

    QString meEmail() const override { return me; }
    QString meName() const override { return myName; }
    void homeSignedOut() override { calls << QStringLiteral("homeSignedOut"); }
    void setHomeNotice(Notice severity, const QString &text) override
    {
        homeNotice = text;
        homeSeverity = severity;
    }
    void announce(const QString &text) override { announced << text; }
    AppState &appState() override { return AppState::shared(); }
    const SystemInfo &systemInfo() const override { return system; }
    ShTokenStore &tokenStore() override { return ShTokenStore::shared(); }

    FakeSystemInfo system;

    QStringList calls;
    QJsonObject signedInUser;
    QString signedInToken;
    int signedInCount = 0;
    bool paneSignIn = false;
    bool socialWait = false;
    std::optional<QString> errorText;
    QString email;
    QString password;
    QString signInNotice;
    Notice signInSeverity = Notice::success;
    QString me;
    QString myName;
    QString homeNotice;
    Notice homeSeverity = Notice::success;
    QStringList announced;
};

namespace AuthTest {

// Files under `root` whose bytes contain `secret`.
inline QStringList filesHolding(const QString &root, const QByteArray &secret)
{
    QStringList found;
    // Hidden and system files are asked for explicitly, since the iterator would otherwise leave
    // them out.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Compares raw bytes, so the kind of file does not matter. The secret must not be empty,
        // as an empty one is found in any content.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            found << file.fileName();
    }
    return found;
}

} // namespace AuthTest
