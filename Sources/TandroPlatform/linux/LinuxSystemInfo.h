#pragma once
// Reads the system's name and version from os-release and the host name.

#include "../SystemInfo.h"

class LinuxSystemInfo : public SystemInfo
{
public:
    LinuxSystemInfo();
    // Parses os-release text (NAME and VERSION_ID); exposed for tests.
    static std::pair<QString, QString> parseOsRelease(const QByteArray &text);

    QString osName() const override { return m_name; }
    QString osVersion() const override { return m_version; }
    QString computerName() const override;
    QString platformName() const override { return QStringLiteral("Linux"); }

private:
    QString m_name;
    QString m_version;
};
