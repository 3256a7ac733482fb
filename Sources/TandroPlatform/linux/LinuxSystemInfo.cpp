#include "LinuxSystemInfo.h"

#include <QFile>
#include <QSysInfo>

LinuxSystemInfo::LinuxSystemInfo()
{
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            std::tie(m_name, m_version) = parseOsRelease(file.readAll());
            break;
        }
    }
    if (m_name.isEmpty())
        m_name = QStringLiteral("Linux");
    if (m_version.isEmpty())
        m_version = QSysInfo::kernelVersion();
}

std::pair<QString, QString> LinuxSystemInfo::parseOsRelease(const QByteArray &text)
{
    QString name;
    QString version;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0 || line.startsWith('#'))
            continue;
        const QByteArray key = line.left(eq);
        QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (key == "NAME")
            name = value;
        else if (key == "VERSION_ID")
            version = value;
    }
    return {name, version};
}

QString LinuxSystemInfo::computerName() const
{
    return QSysInfo::machineHostName();
}
