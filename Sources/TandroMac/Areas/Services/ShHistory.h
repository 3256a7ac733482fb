#pragma once
// The places visited recently, most recent first, one entry per place, at most 15, for this
// run only. The home model notes pages and clears the list, the recordings page notes opened
// recordings, the title bar's history menu shows the rows. Main thread only.

#include "ShRowModel.h"
#include "ShVisit.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>

#include <functional>

class ShHistory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Most recent first; roles key, visit (the ShVisit), label, recording, at.
    Q_PROPERTY(QAbstractItemModel *entries READ entryModel CONSTANT)

public:
    static constexpr int kMaxEntries = 15;

    class Deps
    {
    public:
        virtual ~Deps() = default;
        virtual QDateTime now() const = 0;
        // The search index's topic of a cloud recording; empty when it does not list it.
        virtual QString indexedTopic(const QString &recId) const = 0;
        virtual bool signedIn() const = 0;
    };

    // No default argument: QML must take the shared instance through create(). deps outlives
    // the history.
    ShHistory(Deps &deps, QObject *parent);
    static ShHistory &shared();
    static ShHistory *create(QQmlEngine *, QJSEngine *);

    const QList<ShVisit> &entries() const { return m_entries; }
    // A visit as the history's list shows it, the visit itself among its roles.
    struct Row
    {
        ShVisit visit;
        QString key() const { return visit.id(); }
        static inline const ShRowFields<Row> fields{
            {"key", [](const Row &r) { return r.visit.id(); }},
            {"visit", [](const Row &r) { return QVariant::fromValue(r.visit); }},
            {"label", [](const Row &r) { return r.visit.label; }},
            {"recording", [](const Row &r) { return r.visit.recording(); }},
            {"at", [](const Row &r) { return r.visit.at; }}
        };
        bool operator==(const Row &) const = default;
    };
    ShRowModel<Row> *entryModel() const { return m_model; }

    Q_INVOKABLE void notePage(int page);
    Q_INVOKABLE void noteRecording(const QString &recId, const QString &topic);
    Q_INVOKABLE void clear();

    // "Just now", "5 min ago", "3 h ago", "Yesterday", "4 days ago".
    static QString ago(const QDateTime &at, const QDateTime &now);
    Q_INVOKABLE static QString ago(const QDateTime &at);
    // What a screen reader says for a row.
    Q_INVOKABLE static QString spoken(const ShVisit &visit, const QString &ago);
    // The row's icon: the recordings glyph, or the page's own.
    Q_INVOKABLE static quint32 glyph(const ShVisit &visit);
    // The row's colours: white on the brand colour while the pointer is over it.
    Q_INVOKABLE static QColor rowFill(bool over);
    Q_INVOKABLE static QColor iconInk(bool over);
    Q_INVOKABLE static QColor labelInk(bool over);
    Q_INVOKABLE static QColor agoInk(bool over);

signals:
    void entriesChanged();

private:
    void push(const ShVisit &visit);
    void publish();

    Deps &m_deps;
    QList<ShVisit> m_entries;
    ShRowModel<Row> *m_model = nullptr;
};
