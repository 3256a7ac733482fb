#pragma once
// The home agenda: the selected day as an offset from today, the meetings loaded for a 15-day
// window from the day before it (over the shared agenda source), the load's state, and the two
// lists QML shows (every loaded meeting, the selected day's). The home model owns it and shows
// it; main thread only.

#include "ShAgendaItem.h"
#include "ShRowModel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ShHomeAgenda : public QObject
{
    Q_OBJECT

public:
    // What the agenda asks its owner.
    class Hooks
    {
    public:
        virtual QDateTime now() const = 0;
        // The sign-in generation; a load started under another one is dropped.
        virtual int signInGen() const = 0;
        // Somebody is signed in (loads go out only then).
        virtual bool anyoneSignedIn() const = 0;

    protected:
        ~Hooks() = default;
    };

    // `hooks` outlive the agenda.
    ShHomeAgenda(Hooks &hooks, QObject *parent);

    // Loads the window unless it already covers the selected day (force: always).
    void refresh(bool force);
    void pick(const QDateTime &date);
    int offset() const { return m_offset; }
    void setOffset(int offset);
    const QList<ShAgendaItem> &items() const { return m_items; }
    void setItems(const QList<ShAgendaItem> &items);
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    bool ok() const { return m_ok; }
    std::optional<QDateTime> from() const { return m_from; }
    std::optional<QDateTime> to() const { return m_to; }
    QList<ShAgendaItem> day() const;
    ShRowModel<ShAgendaItem> *itemsModel() const { return m_itemsModel; }
    ShRowModel<ShAgendaItem> *dayModel() const { return m_dayModel; }
    QString head() const;
    QString emptyText() const;
    bool emptyIsNote() const;

    // No items, no error; the loaded window stays.
    void clear();
    // The next load starts from nothing loaded.
    void forgetWindow();
    // A load under way is dropped when it answers.
    void cancel() { ++m_gen; }
    // Screenshot mode: these items, as if every day were loaded.
    void showSample(const QList<ShAgendaItem> &items);
    // "Today" moved under the same offset.
    void dayChanged();

signals:
    void changed();
    void itemsChanged();

private:
    void load();
    void setState(bool loading, const QString &error, bool ok);
    void publish();
    QCoro::Task<void> fetch(int gen, int session, QDateTime from, QDateTime to);

    Hooks &m_hooks;
    ShRowModel<ShAgendaItem> *m_itemsModel = nullptr;
    ShRowModel<ShAgendaItem> *m_dayModel = nullptr;
    int m_offset = 0;
    QList<ShAgendaItem> m_items;
    bool m_loading = false;
    QString m_error;
    bool m_ok = false;
    int m_gen = 0;
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
};
