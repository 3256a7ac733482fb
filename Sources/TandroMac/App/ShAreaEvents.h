#pragma once
// The shell's answers to two notices of the pages: a meeting changed (status line, reload the
// meeting lists) and a request to open the Chat page. Each answer runs as a main-thread task,
// from start() on.

#include <QObject>
#include <QString>

class ShAreaEvents : public QObject
{
    Q_OBJECT

public:
    // What the events reach; the shared instance's is the home model and the Meetings page.
    class Deps
    {
    public:
        virtual ~Deps() = default;
        virtual int currentPage() const = 0;
        virtual void meetingsHint(const QString &hint, bool error) = 0;
        virtual void homeHint(const QString &hint, bool error) = 0; // status line and announcement
        virtual void meetingsLoad() = 0;
        virtual void refreshAgenda() = 0;
        virtual void navTo(int page) = 0;
    };

    // deps outlives the events.
    explicit ShAreaEvents(Deps &deps, QObject *parent = nullptr);
    static ShAreaEvents &shared();

    void start();
    bool started() const { return m_started; }

    // A meeting was scheduled, changed or deleted; the hint is the status line's text.
    void meetingsNotice(const QString &hint, bool error);
    // A card, a notification or the Contacts page opened a conversation.
    void chatTabAsked();

private:
    void meetingsChanged(const QString &hint, bool error);

    Deps &m_deps;
    bool m_started = false;
};
