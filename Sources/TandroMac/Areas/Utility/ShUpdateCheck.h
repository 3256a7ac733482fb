#pragma once
// The update card's state: checking, then what the website's feed says about the running
// version. Each card makes its own and checks once; a card closed before the answer is left
// alone. Main thread.

#include <QObject>
#include <QQmlEngine>

#include "ShUpdates.h"

#include <QPointer>

class ShUtilityActions;
Q_MOC_INCLUDE("ShUtilityActions.h")

class ShUpdateCheck : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Opens the download link; the card sets it from the ShUtilityActions singleton.
    Q_PROPERTY(ShUtilityActions *actions READ actions WRITE setActions NOTIFY actionsChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString closeText READ closeText NOTIFY changed)
    Q_PROPERTY(QString downloadUrl READ downloadUrl NOTIFY changed)

public:
    explicit ShUpdateCheck(QObject *parent = nullptr);

    bool checking() const { return m_checking; }
    QString title() const { return m_out.title; }
    QString message() const { return m_out.message; }
    QString closeText() const { return m_out.closeText; }
    QString downloadUrl() const { return m_out.downloadUrl; }

    ShUtilityActions *actions() const { return m_actions; }
    void setActions(ShUtilityActions *actions);

    Q_INVOKABLE void run();
    // Download: the browser gets the link; nothing is fetched here.
    Q_INVOKABLE void download();

signals:
    void changed();
    void actionsChanged();

private:
    QCoro::Task<> check();

    QPointer<ShUtilityActions> m_actions;
    bool m_checking = true;
    ShUpdates::Outcome m_out;
};
