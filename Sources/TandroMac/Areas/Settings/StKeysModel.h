#pragma once
// The keyboard shortcuts page's rows: every entry of the shortcut table with its chord, its
// global choice and the note under it, and the capture of a new chord for one row.

#include "SettingsStore.h"
#include "StShortcutCenter.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QQmlEngine>
#include <QUuid>

class StKeysModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int capturingRow READ capturingRow NOTIFY capturingChanged)
    // Empty when global shortcuts work on this desktop; else why not.
    Q_PROPERTY(QString globalUnavailable READ globalUnavailable NOTIFY hubsChanged)
    Q_PROPERTY(QStringList closedSections READ closedSections NOTIFY sectionsChanged)
    // Set by the view: the app's settings (no rows until set) and its shortcut dispatcher.
    Q_PROPERTY(SettingsStore *settings READ settings WRITE setSettings NOTIFY hubsChanged)
    Q_PROPERTY(StShortcutCenter *shortcuts READ shortcuts WRITE setShortcuts NOTIFY hubsChanged)

public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        SectionRole,
        ChordRole,
        EditableRole,
        CanGlobalRole,
        GlobalRole,
        LockedRole,
        NoteRole,
        CapturingRole,
        SectionOpenRole,
    };

    explicit StKeysModel(QObject *parent = nullptr);
    ~StKeysModel() override;

    SettingsStore *settings() const { return m_settings; }
    void setSettings(SettingsStore *settings);
    StShortcutCenter *shortcuts() const { return m_shortcuts; }
    void setShortcuts(StShortcutCenter *shortcuts);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int capturingRow() const { return m_capturing; }
    QString globalUnavailable() const;

    Q_INVOKABLE void begin(int row);
    Q_INVOKABLE void end();
    // A key pressed while capturing: true when the page keeps it.
    Q_INVOKABLE bool capture(int key, int modifiers);
    Q_INVOKABLE void setGlobal(int row, bool on);
    Q_INVOKABLE void restore();
    // The page's sections in their order; a closed one lists only its header.
    static QStringList sectionTitles();
    Q_INVOKABLE void toggleSection(const QString &title);
    QStringList closedSections() const;

    static inline const QString kNeedsModifier =
        QStringLiteral("Use Ctrl, Alt or Meta with a key (function keys and Page Up / Page Down also work alone).");
    static inline const QString kFailedGlobal =
        QStringLiteral("This shortcut is used by another app, so it can't be global.");
    static QString usedBy(const QString &label);

signals:
    void capturingChanged();
    void sectionsChanged();
    void hubsChanged();

private:
    QPointer<SettingsStore> m_settings;
    QPointer<StShortcutCenter> m_shortcuts;
    void refresh();
    int m_capturing = -1;
    QHash<int, QString> m_notes;
    QList<int> m_collapsed;
    QUuid m_stopToken;
};
