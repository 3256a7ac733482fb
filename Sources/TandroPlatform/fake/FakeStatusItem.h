#pragma once
// A status item that only records what it was asked, and lets the test click it.

#include "../StatusItem.h"

#include <QMap>

class FakeStatusItem : public StatusItem
{
public:
    bool available() const override { return shows; }

    void add(const QIcon &icon, const QString &toolTip, const QStringList &menu) override
    {
        ++adds;
        m_exists = true;
        lastIcon = icon;
        lastToolTip = toolTip;
        lastMenu = menu;
        disabled.clear();
    }

    void remove() override
    {
        if (m_exists)
            ++removes;
        m_exists = false;
    }

    bool exists() const override { return m_exists; }

    void setEntryEnabled(int entry, bool enabled, const QString &why) override
    {
        if (enabled)
            disabled.remove(entry);
        else
            disabled.insert(entry, why);
    }
    void popUpMenu() override { ++menusShown; }

    void setHandlers(std::function<void(Click)> clicked, std::function<void(int entry)> chosen) override
    {
        m_clicked = std::move(clicked);
        m_chosen = std::move(chosen);
    }

    void click(Click how)
    {
        if (m_exists && m_clicked)
            m_clicked(how);
    }

    void choose(int entry)
    {
        if (m_exists && m_chosen)
            m_chosen(entry);
    }

    bool shows = true;
    int adds = 0;
    int removes = 0;
    int menusShown = 0;
    QIcon lastIcon;
    QString lastToolTip;
    QStringList lastMenu;
    // Disabled entries of the menu shown, with their reasons.
    QMap<int, QString> disabled;

private:
    bool m_exists = false;
    std::function<void(Click)> m_clicked;
    std::function<void(int entry)> m_chosen;
};
