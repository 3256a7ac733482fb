#pragma once
// Reads the system's name and version from os-release and the host name.

#include "../SystemInfo.h"

#include <optional>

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
    // GNOME's settings through gsettings on any desktop but KDE, which keeps them in kioslaverc;
    // read again once they are a few seconds old.
    Proxy desktopProxy() const override;

    // The proxy settings of kioslaverc's text; exposed for tests.
    static Proxy parseKioslaverc(const QByteArray &text);
    // A gsettings answer ("'auto'", "8080", "uint32 0") as its bare value; exposed for tests.
    static QString gsettingsValue(const QByteArray &answer);

private:
    Proxy readProxy() const;

    QString m_name;
    QString m_version;
    mutable std::optional<Proxy> m_proxy;
    mutable qint64 m_proxyReadMs = 0;
};
