#pragma once
// One client of the load run: a kept-alive connection that sends its requests one after the
// other (a sign-in, then an agenda call with the token it got, and so on) and times each answer.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>

#include <vector>

class LoadClient : public QObject
{
    Q_OBJECT

public:
    struct Account
    {
        QByteArray email;
        QByteArray password;
        QByteArray agendaScope; // "all" for the academy's owners and admins, "mine" for everyone else
    };

    LoadClient(quint16 port, Account account, int requests, QObject *parent = nullptr);

    void start();
    // The answer times of the requests that succeeded, sign-ins and the other calls apart; failed
    // ones are only counted.
    const std::vector<double> &signInMs() const { return m_signInMs; }
    const std::vector<double> &otherMs() const { return m_otherMs; }
    int failures() const { return m_failures; }

signals:
    void finished();

private:
    void sendNext();
    void readAnswer();
    void done();

    quint16 m_port;
    Account m_account;
    int m_requests;
    int m_sent = 0;
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QByteArray m_token;
    QElapsedTimer m_timer;
    std::vector<double> m_signInMs;
    std::vector<double> m_otherMs;
    bool m_signingIn = false;
    int m_failures = 0;
    bool m_finished = false;
};
