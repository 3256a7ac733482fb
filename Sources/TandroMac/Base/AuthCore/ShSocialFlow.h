#pragma once
// Browser sign-in: loads the providers offered to desktop apps, opens a provider's start
// page in the default browser, waits for the loopback listener, exchanges the code with the
// PKCE verifier for a session token, loads the user and hands over to the sign-in model.
// A generation counter keeps late results of an ended attempt from acting. Main thread only;
// the sign-in model owns it and forwards its state.

#include "ShSocialProvider.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

class ShAuthHost;
class ShSocialLoopback;
class Workspace;
struct ShLoopbackResult;

class ShSocialFlow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<ShSocialProvider> providers READ providers NOTIFY changed)
    Q_PROPERTY(bool socialBusy READ socialBusy NOTIFY changed)
    Q_PROPERTY(QString socialTitle READ socialTitle NOTIFY changed)
    Q_PROPERTY(QString socialText READ socialText NOTIFY changed)
    Q_PROPERTY(bool socialCancelEnabled READ socialCancelEnabled NOTIFY changed)
    Q_PROPERTY(bool socialReopenVisible READ socialReopenVisible NOTIFY changed)

public:
    static constexpr int kWaitMs = 300000;
    static inline const QString kWaitingText = QStringLiteral(
        "Your web browser has opened. Finish signing in there, then come back here. Tandro waits for up to 5 minutes.");

    // host and workspace outlive the flow; the workspace opens the provider's page.
    ShSocialFlow(ShAuthHost &host, Workspace &workspace, QObject *parent = nullptr);
    ~ShSocialFlow() override;

    const QList<ShSocialProvider> &providers() const { return m_providers; }
    bool socialBusy() const { return m_busy; }
    QString socialTitle() const { return m_title; }
    QString socialText() const { return m_text; }
    bool socialCancelEnabled() const { return m_cancelEnabled; }
    bool socialReopenVisible() const { return m_reopenVisible; }

    bool socialLoaded() const { return m_loaded; }
    bool socialLoading() const { return m_loading; }
    int socialGen() const { return m_gen; }
    QString socialStartUrl() const { return m_startUrl; }

    // Loads the provider list unless it is settled or loading.
    QCoro::Task<> socialLoad();
    // Starts an attempt with the provider; the task ends with the attempt.
    QCoro::Task<> socialStart(ShSocialProvider provider);
    // Opens the running attempt's start page again.
    void socialReopen();
    // Ends a running attempt without a message.
    void socialAbort();

    // How long an attempt waits for the browser.
    void setWaitLimitMs(int ms) { m_waitMs = ms; }

signals:
    void changed();

private:
    void socialShowWaiting(bool on, const QString &label);
    void socialFail(const QString &message);
    void end(const std::optional<QString> &message);
    QCoro::Task<ShLoopbackResult> waitForBrowser(std::shared_ptr<ShSocialLoopback> loop, QString state,
                                                 QString doneUrlBase);
    QCoro::Task<> finishSignIn(int generation, QString code, QString verifier);

    ShAuthHost &m_host;
    Workspace &m_workspace;
    QList<ShSocialProvider> m_providers;
    bool m_busy = false;
    QString m_title;
    QString m_text = kWaitingText;
    bool m_cancelEnabled = true;
    bool m_reopenVisible = true;
    bool m_loaded = false;
    bool m_loading = false;
    int m_gen = 0;
    std::shared_ptr<ShSocialLoopback> m_loop;
    QString m_startUrl;
    int m_waitMs = kWaitMs;
};
