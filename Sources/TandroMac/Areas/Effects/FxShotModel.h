#pragma once
// The effects preview gallery's page model: builds one page on its own queue
// "tandro.fx.shots" and publishes the finished sections (rows of tiles) and the self-test
// report on the main thread. The pictures reach the view through the "fxshots" image provider.

#include "FxSelfTest.h"
#include "FxShots.h"
#include "SettingsStore.h"
#include "TdxRoles.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QQmlEngine>
#include <QThreadPool>

#include <memory>

class FxShotModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QStringList known READ known CONSTANT)
    Q_PROPERTY(QColor pageColor MEMBER m_page CONSTANT)
    Q_PROPERTY(QColor tileColor MEMBER m_tile CONSTANT)
    Q_PROPERTY(QColor noteColor MEMBER m_note CONSTANT)
    Q_PROPERTY(QColor captionColor MEMBER m_caption CONSTANT)
    Q_PROPERTY(QColor missingColor MEMBER m_missing CONSTANT)
    Q_PROPERTY(QColor reportColor MEMBER m_report CONSTANT)
    // Set by the view: the settings the effects tier is decided with; load() waits for it.
    Q_PROPERTY(SettingsStore *settings READ settings WRITE setSettings NOTIFY settingsChanged)

public:
    enum Roles { SectionIdRole = Qt::UserRole + 1, TitleRole, ColumnsRole, TileWRole, TileHRole, RowsRole };

    explicit FxShotModel(QObject *parent = nullptr);
    ~FxShotModel() override;

    // The engines above the effects library that the gallery's self-test and filters use; set
    // once by the app's composition root.
    static void setEngines(std::shared_ptr<const FxSelfTest::Engines> engines);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    SettingsStore *settings() const { return m_settings; }
    void setSettings(SettingsStore *settings);
    QString text() const { return m_text; }
    bool busy() const { return m_busy; }
    QStringList known() const { return FxShots::known; }
    // The report split into columns of 50 lines.
    Q_INVOKABLE QStringList reportColumns() const;
    // Starts the page's build once.
    Q_INVOKABLE void load(const QString &kind);
    // Blocks until the build has ended (tests).
    void waitForBuild();

signals:
    void changed();
    void settingsChanged();

private:
    void add(const FxShotSection &section);

    QPointer<SettingsStore> m_settings;
    QList<FxShotSection> m_sections;
    QList<QVariantList> m_rows;
    QString m_text;
    bool m_busy = true;
    bool m_started = false;
    QThreadPool m_queue;
    QColor m_page = TdxRoles::fxShotPage(), m_tile = TdxRoles::fxShotTile(), m_note = TdxRoles::fxShotNote(),
           m_caption = TdxRoles::fxShotCaption(), m_missing = TdxRoles::fxShotMissing(),
           m_report = TdxRoles::fxShotReport();
};
