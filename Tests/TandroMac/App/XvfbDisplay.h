#pragma once
// A private X server for one test process: Xvfb on a free display number, ended with the
// test (and by the kernel should the test die first).

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

class XvfbDisplay
{
public:
    // Starts Xvfb with one screen of that size; empty display() when it could not start.
    explicit XvfbDisplay(const QString &screen = QStringLiteral("1280x720x24"))
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        // -displayfd: Xvfb picks a free number and writes it to fd 3.
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                             QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const int writeEnd = fds[1];
        m_xvfb.setChildProcessModifier([writeEnd] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(writeEnd, 3);
        });
        m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_xvfb.start();
        ::close(fds[1]);
        QByteArray number;
        char ch = 0;
        while (m_xvfb.state() != QProcess::NotRunning && ::read(fds[0], &ch, 1) == 1 && ch != '\n')
            number.append(ch);
        ::close(fds[0]);
        if (!number.isEmpty())
            m_display = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~XvfbDisplay()
    {
        if (m_xvfb.state() == QProcess::NotRunning)
            return;
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000))
            m_xvfb.kill();
        m_xvfb.waitForFinished(2000);
    }
    QString display() const { return m_display; }

private:
    QProcess m_xvfb;
    QString m_display;
};
