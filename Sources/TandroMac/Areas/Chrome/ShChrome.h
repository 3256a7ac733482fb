#pragma once
// The chrome's helpers for its views: whether a target of another area can open, opening it,
// the web addresses the menus lead to, and the texts the menus build from the home model.
// Main thread only.

#include "ShChromeTargets.h"
#include "TdxTheme.h"

class ShAuthModel;
class ShFeatures;
class ShHomeModel;
class ShLib;
class Workspace;

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <span>

class ShChrome : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString notBuilt READ notBuilt CONSTANT)

public:
    enum Target {
        Settings = ShChromeTargets::Settings,
        Assistant = ShChromeTargets::Assistant,
        Feedback = ShChromeTargets::Feedback,
        ProblemReport = ShChromeTargets::ProblemReport,
        Checklist = ShChromeTargets::Checklist,
        UpdatesCard = ShChromeTargets::UpdatesCard,
        WhatsNewCard = ShChromeTargets::WhatsNewCard,
        AboutCard = ShChromeTargets::AboutCard,
        Schedule = ShChromeTargets::Schedule,
        Whiteboard = ShChromeTargets::Whiteboard,
        ChatMessage = ShChromeTargets::ChatMessage,
    };
    Q_ENUM(Target)

    static inline const QString kNotBuilt = QStringLiteral("Not available in this version yet");

    // No default argument: QML must take the shared instance through create().
    // Links open in the workspace read at each use: tests install their own.
    ShChrome(ShLib &lib, ShAuthModel &auth, ShHomeModel &home, Workspace &(*workspace)(), QObject *parent);
    static ShChrome &shared();
    static ShChrome *create(QQmlEngine *, QJSEngine *);

    static QString notBuilt() { return kNotBuilt; }
    // The faces the signed-out window's texts use, made while its views load.
    static std::span<const TdxTheme::Face> signedOutFaces();

    // What the menus open and whether the features they lead to are built; the app's wiring
    // hands both over. Without them every target is disabled.
    void setTargets(ShChromeTargets *targets) { m_targets = targets; }
    void setFeatures(const ShFeatures *features) { m_features = features; }

    // Empty when the target can open, else why not.
    Q_INVOKABLE static QString whyNot(int target);
    Q_INVOKABLE static bool can(int target) { return whyNot(target).isEmpty(); }
    // Does nothing for a target that is not there.
    Q_INVOKABLE static void open(int target, const QString &page = QString());

    // The web app's account settings, the mobile download section, the support address.
    Q_INVOKABLE static QString webSettingsUrl();
    Q_INVOKABLE static QString mobileDownloadUrl();
    Q_INVOKABLE static QString supportUrl();
    Q_INVOKABLE void openUrl(const QString &url) const;

    // "abc***@host" for an address with four or more characters before its first "@".
    Q_INVOKABLE static QString maskedEmail(const QString &email);
    // The first user-perceived character of the name (else the e-mail) in upper case; "?".
    Q_INVOKABLE static QString initial(const QString &name, const QString &email);
    Q_INVOKABLE static QString presenceText(int presence);
    // The informative text of the sign-out-of-all alert for that many saved accounts.
    Q_INVOKABLE static QString signOutAllWords(int accounts);
    // "Hide/Show calendar side panel", with the calendar shortcut's keys when one is bound.
    Q_INVOKABLE static QString calendarTip(bool shown);
    // A cloud recording in the player; nothing while this build has no player.
    Q_INVOKABLE void openRecording(const QString &recId);
    // Why a new task cannot be started from the create menu; empty when it can.
    Q_INVOKABLE static QString taskWhyNot();
    // Every saved account out, then this device signed out; an unfinished add is forgotten.
    Q_INVOKABLE void signOutAll();
    // Hides the home hint the shell shows over the page card.
    Q_INVOKABLE void closeHint();
    // Opens the search hit at that row of the current results.
    Q_INVOKABLE void runHit(int row);
    // The "Copy my meeting ID" row's text.
    Q_INVOKABLE static QString copyIdText(const QString &idFormatted);

private:
    ShLib &m_lib;
    ShAuthModel &m_auth;
    ShHomeModel &m_home;
    Workspace &(*m_workspace)();
    ShChromeTargets *m_targets = nullptr;
    const ShFeatures *m_features = nullptr;
};
