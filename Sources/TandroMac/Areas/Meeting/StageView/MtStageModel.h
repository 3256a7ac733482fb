#pragma once
// The stage's placed tiles for the view: reads the session's tile list by the tile's role
// names (MtTileRoles), shows them again (the id as "tileId") with the placing, runs the stage
// layout with the view state and the stage settings, and lists the placed tiles in drawing
// order. Rows keep their identity by tile id, so a tile's view (and its video) survives a new
// layout. When the layout's signature changes it hands the remote camera boxes to the layer
// requests and reports the gallery page.

#include "MtStageLayout.h"
#include "MtStageSig.h"
#include "MtTileRoles.h"
#include "SettingsStore.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

class MtTileLayers;

class MtStageModel : public QAbstractListModel, public MtTileRoles
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *tiles READ tiles WRITE setTiles NOTIFY tilesChanged)
    Q_PROPERTY(qreal stageWidth MEMBER m_width WRITE setStageWidth NOTIFY stageWidthChanged)
    Q_PROPERTY(qreal stageHeight MEMBER m_height WRITE setStageHeight NOTIFY stageHeightChanged)
    Q_PROPERTY(bool speakerView MEMBER m_speakerView WRITE setSpeakerView NOTIFY speakerViewChanged)
    Q_PROPERTY(bool hideSelf MEMBER m_hideSelf WRITE setHideSelf NOTIFY hideSelfChanged)
    Q_PROPERTY(QString shareKey MEMBER m_shareKey WRITE setShareKey NOTIFY shareKeyChanged)
    // While a share shows in its own window the stage lays out the cameras alone.
    Q_PROPERTY(bool leaveOutShares MEMBER m_leaveOutShares WRITE setLeaveOutShares NOTIFY leaveOutSharesChanged)
    Q_PROPERTY(bool shareMax MEMBER m_shareMax WRITE setShareMax NOTIFY shareMaxChanged)
    Q_PROPERTY(QString activeSpeaker MEMBER m_activeSpeaker WRITE setActiveSpeaker NOTIFY activeSpeakerChanged)
    Q_PROPERTY(int remoteLayout MEMBER m_remoteLayout WRITE setRemoteLayout NOTIFY remoteLayoutChanged)
    Q_PROPERTY(QString layoutFrom MEMBER m_layoutFrom WRITE setLayoutFrom NOTIFY layoutFromChanged)
    Q_PROPERTY(int galPage MEMBER m_galPage WRITE setGalPage NOTIFY galPageChanged)
    // The meeting's layer requests (an MtTileLayers); none leaves the reports to the signal.
    // The stage settings; the view sets the app's store. Without one the defaults apply.
    Q_PROPERTY(SettingsStore *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QObject *tileLayers READ tileLayers WRITE setTileLayers NOTIFY tileLayersChanged)

    Q_PROPERTY(int moreCount READ moreCount NOTIFY placedChanged)
    Q_PROPERTY(QRectF moreFrame READ moreFrame NOTIFY placedChanged)
    Q_PROPERTY(qreal handleY READ handleY NOTIFY placedChanged)
    Q_PROPERTY(int pages READ pages NOTIFY placedChanged)
    Q_PROPERTY(int page READ page NOTIFY placedChanged)
    Q_PROPERTY(int reports READ reports NOTIFY reported)

public:
    enum StageRole {
        FrameXRole = FirstOwnRole,
        FrameYRole,
        FrameWRole,
        FrameHRole,
        BoxedRole,
        AvatarSideRole,
        CircleRole,
        ChipMarginRole,
        FitRole,
    };

    struct Entry
    {
        MtStageTile tile;
        QString name;
        bool micOn = false;
        bool speaking = false;
        bool paused = false;
        int quality = 0;
        QPointer<QObject> track;
        QRectF frame;
        MtTileLook look;

        bool sameView(const Entry &o) const;
    };

    explicit MtStageModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QAbstractItemModel *tiles() const { return m_tiles; }
    void setTiles(QAbstractItemModel *tiles);
    void setStageWidth(qreal v);
    void setStageHeight(qreal v);
    void setSpeakerView(bool v);
    void setHideSelf(bool v);
    void setShareKey(const QString &v);
    void setLeaveOutShares(bool v);
    void setShareMax(bool v);
    void setActiveSpeaker(const QString &v);
    void setRemoteLayout(int v);
    void setLayoutFrom(const QString &v);
    void setGalPage(int v);
    QObject *tileLayers() const { return m_layers; }
    void setTileLayers(QObject *layers);
    SettingsStore *settings() const { return m_settings; }
    void setSettings(SettingsStore *settings);

    int moreCount() const { return m_result.more ? m_result.more->count : 0; }
    QRectF moreFrame() const { return m_result.more ? m_result.more->frame : QRectF(); }
    qreal handleY() const { return m_result.handleY.value_or(-1); }
    int pages() const { return m_result.pages; }
    int page() const { return m_result.page; }
    int reports() const { return m_reports; }
    const MtStageSig &signature() const { return m_sig; }
    const std::vector<Entry> &entries() const { return m_rows; }

    // Lays out now instead of on the next turn of the event loop.
    Q_INVOKABLE void relayout();
    // Tiles per gallery page from the setting meetings.galleryMax: 49 only for exactly 49.
    int galleryPerPage() const;

signals:
    void tilesChanged();
    void stageWidthChanged();
    void stageHeightChanged();
    void speakerViewChanged();
    void hideSelfChanged();
    void shareKeyChanged();
    void leaveOutSharesChanged();
    void shareMaxChanged();
    void activeSpeakerChanged();
    void remoteLayoutChanged();
    void layoutFromChanged();
    void galPageChanged();
    void tileLayersChanged();
    void settingsChanged();
    void placedChanged();
    // The signature changed (and on the first layout): ids of every tile, the remote camera
    // boxes as {id, w, h, stage}, and the gallery pages.
    void reported(const QStringList &ids, const QVariantList &boxes, int pages, int page);

private:
    void schedule();
    std::vector<Entry> readTiles() const;
    void apply(std::vector<Entry> next);
    template <typename T> void put(T &field, const T &value, void (MtStageModel::*changed)())
    {
        if (field == value)
            return;
        field = value;
        emit(this->*changed)();
        schedule();
    }

    QPointer<QAbstractItemModel> m_tiles;
    QPointer<QObject> m_layers;
    QPointer<SettingsStore> m_settings;
    QMetaObject::Connection m_settingsLink;
    qreal m_width = 0;
    qreal m_height = 0;
    bool m_speakerView = false;
    bool m_hideSelf = false;
    QString m_shareKey;
    bool m_leaveOutShares = false;
    bool m_shareMax = false;
    QString m_activeSpeaker;
    int m_remoteLayout = 0;
    QString m_layoutFrom;
    int m_galPage = 0;

    bool m_scheduled = false;
    std::vector<Entry> m_rows;
    MtStageLayout::Result m_result;
    std::optional<MtStageSig> m_lastSig;
    MtStageSig m_sig;
    int m_reports = 0;
};
