#pragma once
// What the floating mini window shows while the meeting window is minimised: one participant's
// picture or a short gallery, the talking line, and the panel's size and place. The choice of
// picture and the rows follow the meeting's tiles once a second; nothing is published while
// nothing changes.

#include "ShRowFields.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>

#include <optional>

class MtTileList;
template <typename Row> class ShRowModel;
class WindowStates;

// One tile as the mini window compares and shows it; `track` is the tile list's video handle
// of that row (it follows the row's track), or none.
// Also a cell of the mini window's grid.
struct MtMiniTile
{
    QString id;
    QString name;
    bool isSelf = false;
    bool isScreen = false;
    bool micOn = false;
    bool hasVideo = false;
    bool speaking = false;
    QPointer<QObject> track;

    QString key() const { return id; }
    QString initials() const;
    static inline const ShRowFields<MtMiniTile> fields{
        {"id", &MtMiniTile::id}, {"name", &MtMiniTile::name},
        {"initials", [](const MtMiniTile &r) { return r.initials(); }}, {"micOn", &MtMiniTile::micOn},
        {"hasVideo", [](const MtMiniTile &r) { return r.hasVideo && r.track; }},
        {"isSelf", &MtMiniTile::isSelf}, {"speaking", &MtMiniTile::speaking},
        {"track", [](const MtMiniTile &r) { return QVariant::fromValue(r.track.data()); }}
    };
    bool operator==(const MtMiniTile &) const = default;
    bool sameAs(const MtMiniTile &o) const
    {
        return id == o.id && hasVideo == o.hasVideo && micOn == o.micOn && speaking == o.speaking && name == o.name &&
               track == o.track;
    }
};

class MtMiniModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting when its window is minimised")
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY collapsedChanged)
    Q_PROPERTY(bool gallery READ gallery WRITE setGallery NOTIFY galleryChanged)
    Q_PROPERTY(bool share READ share CONSTANT)
    // Who the picture shows.
    Q_PROPERTY(bool hasTile READ hasTile NOTIFY tileChanged)
    Q_PROPERTY(QString tileName READ tileName NOTIFY tileChanged)
    Q_PROPERTY(QString tileInitials READ tileInitials NOTIFY tileChanged)
    Q_PROPERTY(bool tileIsSelf READ tileIsSelf NOTIFY tileChanged)
    // How: their microphone, talking and video.
    Q_PROPERTY(bool tileMicOn READ tileMicOn NOTIFY tileStateChanged)
    Q_PROPERTY(bool tileSpeaking READ tileSpeaking NOTIFY tileStateChanged)
    Q_PROPERTY(bool tileHasVideo READ tileHasVideo NOTIFY tileStateChanged)
    // The picture's video handle; null while the picture has no video.
    Q_PROPERTY(QObject *tileVideo READ tileVideo NOTIFY tileStateChanged)
    // The gallery's rows: id, name, initials, micOn, hasVideo, isSelf, speaking and track.
    Q_PROPERTY(QAbstractListModel *cells READ cellModel CONSTANT)
    Q_PROPERTY(QString talking READ talking NOTIFY talkingChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QRect frame READ frame NOTIFY frameChanged)

public:
    static constexpr int kWidth = 228;
    static constexpr int kCreatedHeight = 155;

    // `windows` tells whether the remembered place is still on a screen.
    MtMiniModel(bool share, WindowStates &windows, QObject *parent = nullptr);

    bool collapsed() const { return m_collapsed; }
    bool gallery() const { return m_gallery; }
    bool share() const { return m_share; }
    // The desktop its panel window is placed on.
    WindowStates &windows() const { return m_windows; }
    bool hasTile() const { return m_tile.has_value(); }
    const std::optional<MtMiniTile> &tile() const { return m_tile; }
    QString tileName() const { return m_tile ? m_tile->name : QString(); }
    QString tileInitials() const;
    bool tileMicOn() const { return m_tile && m_tile->micOn; }
    bool tileSpeaking() const { return m_tile && m_tile->speaking; }
    bool tileHasVideo() const { return m_tile && m_tile->hasVideo && m_tile->track; }
    bool tileIsSelf() const { return m_tile && m_tile->isSelf; }
    QObject *tileVideo() const { return tileHasVideo() ? m_tile->track.data() : nullptr; }
    const QList<MtMiniTile> &cells() const { return m_cells; }
    QAbstractListModel *cellModel() const;
    QString talking() const { return m_talking; }
    QString title() const;
    QRect frame() const { return m_frame; }

    void setCollapsed(bool on);
    void setGallery(bool on);

    // The panel's height for its state.
    int height() const;
    // Picks the picture and the rows from the meeting's tiles; resizes when the visible rows
    // change in the gallery.
    void sync(const QList<MtMiniTile> &tiles, bool camOn, bool hideSelf, const QString &activeSpeaker);
    // The meeting's tiles in stage order, with each row's video handle.
    static QList<MtMiniTile> tilesOf(const MtTileList &list);
    static std::optional<MtMiniTile> pick(const QList<MtMiniTile> &tiles, bool camOn, bool hideSelf,
                                          const QString &activeSpeaker);
    // Places the panel: at the remembered place when it is on a screen (a shown panel keeps
    // its top edge; a new one puts its top where a panel of the created height would have it
    // over the remembered bottom edge), else 16 points in from the top-right corner of `area`,
    // or 16 points below what it must keep clear when that corner would cover it.
    void place();
    void setVisible(bool on);
    // The panel moved (the user dragged it): remembered for the next panel of this run.
    Q_INVOKABLE void noteMoved(int x, int y);
    // The user pressed on the panel's background at that point of the screen, the panel then
    // at `origin`: from then on its place is theirs, not a window manager's to be undone.
    Q_INVOKABLE void holdAt(const QPointF &pointer, const QPointF &origin);
    // The held panel moves so the point taken stays under the pointer.
    Q_INVOKABLE void followPointer();
    // Where the user's drag puts the panel.
    void dragTo(int x, int y);
    // The area the panel is placed in; the meeting sets it from the meeting window's screen.
    void setArea(const QRect &area) { m_area = area; }
    // What the panel must leave uncovered: the floating share bar. A shown panel that the
    // bar now reaches moves off it.
    void setKeepClear(const QRect &rect);
    static void forgetPlace() { s_lastOrigin.reset(); }

signals:
    void collapsedChanged();
    void galleryChanged();
    void tileChanged();
    void tileStateChanged();
    void talkingChanged();
    void frameChanged();
    // A tool asked for the meeting window back.
    void wantsMeeting();

private:
    void publishCells();
    // `f`, moved below the bar (above it where no room is left below) when it covers the bar.
    QRect clearOfBar(QRect f) const;

    bool m_share;
    bool m_collapsed = false;
    bool m_gallery = false;
    bool m_visible = false;
    QElapsedTimer m_shown;  // since it last showed
    int m_placeAsks = 0;    // times since then a window manager's place was undone
    bool m_held = false;    // the user has taken hold of this panel
    QPoint m_heldAt;        // where on the screen, the panel then at m_heldOrigin
    QPoint m_heldOrigin;
    std::optional<MtMiniTile> m_tile;
    QList<MtMiniTile> m_cells;
    ShRowModel<MtMiniTile> *m_cellModel = nullptr;
    QString m_talking;
    QRect m_frame{0, 0, kWidth, kCreatedHeight};
    QRect m_keepClear;
    QRect m_area{0, 0, 1280, 800};
    WindowStates &m_windows;
    // The remembered panel's left edge and the line under its bottom edge.
    static std::optional<QPoint> s_lastOrigin;
};
