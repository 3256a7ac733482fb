#pragma once
// The desktop's colour scheme: the settings portal's org.freedesktop.appearance "color-scheme"
// over the session bus, followed through its change signal; without a portal (or with no
// preference) the application palette decides.

#include "../Appearance.h"

#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <optional>
#include <vector>

class LinuxAppearance : public QObject, public Appearance
{
    Q_OBJECT

public:
    explicit LinuxAppearance(QObject *parent = nullptr);

    bool isDark() const override;
    void watch(std::function<void()> handler) override;

    // The portal's answer (a uint, possibly wrapped in variants): 1 dark, 2 light, else none.
    static std::optional<bool> schemeDark(const QVariant &value);
    // Dark when the window colour is darker than the text colour.
    static bool paletteDark();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void readPortal() const;
    void notify();

    mutable bool m_read = false;
    mutable std::optional<bool> m_portalDark;
    std::vector<std::function<void()>> m_handlers;
    bool m_filtering = false;
};
