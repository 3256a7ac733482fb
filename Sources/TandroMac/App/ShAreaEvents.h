#pragma once
// The shell's answers to two notices of the pages: a meeting changed (status line, reload the
// meeting lists) and a request to open the Chat page. Each answer runs as a main-thread task,
// from start() on.

#include <QObject>
#include <QString>

#include <functional>

class ShAreaEvents : public QObject
{
    Q_OBJECT

public:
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
    bool started() const { return m_started; }

    // A meeting was scheduled, changed or deleted; the hint is the status line's text.
    void meetingsNotice(const QString &hint, bool error);
    // A card, a notification or the Contacts page opened a conversation.
    void chatTabAsked();

private:
    void meetingsChanged(const QString &hint, bool error);

    Deps m_deps;
    bool m_started = false;
};
