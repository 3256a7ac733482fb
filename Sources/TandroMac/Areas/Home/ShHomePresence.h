#pragma once
// The signed-in user's presence: available, away or do not disturb, with the end of a timed
// do-not-disturb. Every value set also goes to the presence feed. The home model owns it,
// stores it and shows it; main thread only.

#include <QColor>
#include <QDateTime>
#include <QObject>

#include <optional>

class ShPresenceFeed;

class ShHomePresence : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAvailable = 0;
    static constexpr int kAway = 1;
    static constexpr int kDoNotDisturb = 2;

    ShHomePresence(ShPresenceFeed &feed, QObject *parent);

    int value() const { return m_value; }
    std::optional<QDateTime> dndUntil() const { return m_dndUntil; }
    // The value alone, as idle detection and the stored preferences set it.
    void set(int value);
    // The user's choice: do not disturb with minutes ends that many minutes after now.
    void choose(int value, int dndMinutes, const QDateTime &now);
    // True when a timed do-not-disturb is still on at now but should have ended.
    bool dndOver(const QDateTime &now) const;

    static QColor color(int value);

signals:
    void changed();

private:
    ShPresenceFeed &m_feed;
    int m_value = kAvailable;
    std::optional<QDateTime> m_dndUntil;
};
