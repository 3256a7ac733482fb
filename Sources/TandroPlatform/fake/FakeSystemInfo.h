#pragma once
// Fixed system facts for tests.

#include "../SystemInfo.h"

class FakeSystemInfo : public SystemInfo
{
public:
    QString osName() const override { return name; }
    QString osVersion() const override { return version; }
    QString computerName() const override { return computer; }
    QString platformName() const override { return platform; }

    QString name = QStringLiteral("Debian GNU/Linux");
    QString version = QStringLiteral("12");
    QString computer = QStringLiteral("lab-desk-7");
    QString platform = QStringLiteral("Linux");
};
