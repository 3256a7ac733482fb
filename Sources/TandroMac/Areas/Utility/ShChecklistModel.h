#pragma once
// The test checklist's marks (1 works, 2 problem) and notes, kept in checklist.json, and the
// plain-text test report that carries them with the versions, this computer and the masked end
// of the log. Main thread only.

#include "ShRowModel.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class AppState;
class Pasteboard;
class SettingsStore;
class ShA11y;
class SystemInfo;

struct ShCheckArea;

class ShChecklistModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(bool copied READ copied WRITE setCopied NOTIFY copiedChanged)
    // Rows of "areaId", "title", "done" (the items marked) and "items", a list of "itemId",
    // "text" and "value" (the item's mark, 0 while unmarked) rows.
    Q_PROPERTY(QAbstractItemModel *areas READ areas CONSTANT)
    Q_PROPERTY(QString summary READ summary NOTIFY stateChanged)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)

public:
    static constexpr int kWorks = 1;
    static constexpr int kProblem = 2;
    static constexpr int kLogLines = 200;

    ShChecklistModel(QString file, QString logFile, const AppState &app, const SettingsStore &settings,
                     std::function<const SystemInfo &()> system, std::function<Pasteboard &()> pasteboard,
                     const ShA11y &a11y, QObject *parent = nullptr);
    static ShChecklistModel &shared();
    static ShChecklistModel *create(QQmlEngine *, QJSEngine *);

    const QHash<QString, int> &state() const { return m_state; }
    QString notes() const { return m_notes; }
    void setNotes(const QString &notes);
    bool copied() const { return m_copied; }
    void setCopied(bool copied);
    // An area with its items' list and how many are answered; an item with its answer.
    struct AreaRow
    {
        QString areaId;
        QString title;
        QObject *items = nullptr;
        int done = 0;
        QString key() const { return areaId; }
        static inline const ShRowFields<AreaRow> fields{
            {"areaId", &AreaRow::areaId}, {"title", &AreaRow::title},
            {"items", [](const AreaRow &r) { return QVariant::fromValue(r.items); }},
            {"done", &AreaRow::done}
        };
        bool operator==(const AreaRow &) const = default;
    };
    struct ItemRow
    {
        QString itemId;
        QString text;
        int answer = 0;
        QString key() const { return itemId; }
        static inline const ShRowFields<ItemRow> fields{
            {"itemId", &ItemRow::itemId},
            {"text", &ItemRow::text}, {"value", &ItemRow::answer}
        };
        bool operator==(const ItemRow &) const = default;
    };
    ShRowModel<AreaRow> *areas() const { return m_areas; }
    QString summary() const;
    QString versionLine() const;

    Q_INVOKABLE int mark(const QString &id) const { return m_state.value(id, 0); }
    Q_INVOKABLE void toggle(const QString &id, int mark);
    Q_INVOKABLE void save() const;
    Q_INVOKABLE void reset();
    Q_INVOKABLE int count(int mark) const;
    int doneIn(int area) const;
    int done(const ShCheckArea &area) const;
    QString report() const;
    Q_INVOKABLE void copyReport();

    // The report's system lines come from here, so a test can fix them.
    static void setSystemLines(std::function<QStringList()> lines);

signals:
    void stateChanged();
    void notesChanged();
    void copiedChanged();

private:
    void load();
    void publishAreas();

    QString m_file;
    QString m_logFile;
    const AppState &m_app;
    const SettingsStore &m_settings;
    // Asked at each use: the backends may be replaced while the model lives.
    std::function<const SystemInfo &()> m_system;
    std::function<Pasteboard &()> m_pasteboard;
    const ShA11y &m_a11y;
    QHash<QString, int> m_state;
    QString m_notes;
    bool m_copied = false;
    ShRowModel<AreaRow> *m_areas = nullptr;
    QList<ShRowModel<ItemRow> *> m_areaItems;
};
