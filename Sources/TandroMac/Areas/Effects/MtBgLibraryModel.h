#pragma once
// What the background library's grid shows: the built-in backgrounds first, then the sections
// that have pictures on disk, each with its tiles in table order and the chosen one marked. Rebuilt whenever a picture
// arrives or the background settings change. Main thread.

#include "SettingsStore.h"
#include "ShRowModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class MtBgLibraryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Rows of "section", "title" and "tiles", a list of "tileId", "name", "file" (URL or empty)
    // and "selected" rows; sections without a picture on disk left out.
    Q_PROPERTY(QAbstractItemModel *sections READ sections CONSTANT)
    Q_PROPERTY(int tick READ tick NOTIFY sectionsChanged)
    // Set by the view: the app's settings, which hold the chosen background; nothing is marked
    // or chosen until it is.
    Q_PROPERTY(SettingsStore *settings READ settings WRITE setSettings NOTIFY settingsChanged)

public:
    explicit MtBgLibraryModel(QObject *parent = nullptr);

    // A section of the grid with its tiles; a tile, ringed while it is the chosen picture.
    struct SectionRow
    {
        int section = 0;
        QString title;
        QObject *tiles = nullptr;
        QString key() const { return QString::number(section); }
        static inline const ShRowFields<SectionRow> fields{
            {"section", &SectionRow::section},
            {"title", &SectionRow::title},
            {"tiles", [](const SectionRow &r) { return QVariant::fromValue(r.tiles); }}
        };
        bool operator==(const SectionRow &) const = default;
    };
    struct TileRow
    {
        QString tileId;
        QString name;
        QString file;
        bool selected = false;
        QString key() const { return tileId; }
        static inline const ShRowFields<TileRow> fields{
            {"tileId", &TileRow::tileId},
            {"name", &TileRow::name},
            {"file", &TileRow::file}, {"selected", &TileRow::selected}
        };
        bool operator==(const TileRow &) const = default;
    };
    ShRowModel<SectionRow> *sections() const { return m_sections; }
    int tick() const { return m_tick; }
    SettingsStore *settings() const { return m_settings; }
    void setSettings(SettingsStore *settings);

    // The grid came on screen: installs the built-ins' pictures and starts the one fill of
    // missing files in this process.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void choose(const QString &id);

    static QString sectionTitle(int section);

signals:
    void sectionsChanged();
    void settingsChanged();

private:
    void rebuild();

    QPointer<SettingsStore> m_settings;
    ShRowModel<SectionRow> *m_sections = nullptr;
    QList<ShRowModel<TileRow> *> m_tiles;
    QList<QList<TileRow>> m_held;
    int m_tick = 0;
    bool m_shown = false;
};
