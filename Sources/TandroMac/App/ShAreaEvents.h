#pragma once
// The shell's answers to two notices of the pages: a meeting changed (status line, reload the
// meeting lists) and a request to open the Chat page. Registers once and never unregisters.

#include <QObject>
#include <QString>

#include <functional>

class ShAreaEvents : public QObject
{
    Q_OBJECT

public:
    static inline const QString kMeetingsChanged = QStringLiteral("PgMeetingsChanged");
    static inline const QString kOpenChatTab = QStringLiteral("PgOpenChatTab");

    // What the events reach; live() wires the home model and the Meetings page.
    struct Deps
    {
        std::function<int()> currentPage;
        std::function<void(const QString &hint, bool error)> meetingsHint;
        std::function<void(const QString &hint, bool error)> homeHint; // status line and announcement
        std::function<void()> meetingsLoad;
        std::function<void()> refreshAgenda;
        std::function<void(int page)> navTo;

        static Deps live();
    };

    explicit ShAreaEvents(Deps deps, QObject *parent = nullptr);
    static ShAreaEvents &shared();

    void start();
    bool started() const { return !m_tokens.isEmpty(); }

private:
    void meetingsChanged(const QString &hint, bool error);

    Deps m_deps;
    QList<int> m_tokens;
};
