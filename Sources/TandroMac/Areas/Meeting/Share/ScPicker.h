#pragma once
// The share picker's state: the shareable screens and windows, the one picked, and the
// options; it answers once, with a choice or a cancel. Its rows are every listed source,
// screens first; the views show them as one list with a section for each kind.

#include "ShRowFields.h"
#include "ScPickerChoice.h"

#include <QAbstractListModel>
#include <QImage>
#include <QQmlEngine>

#include <memory>

class MtVideoSource;
class ScShareState;
template <typename Row> class ShRowModel;
class SettingsStore;
namespace tandro::room {
class VideoTrack;
}
Q_MOC_INCLUDE("MtVideoSource.h")

class ScPicker : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share controller")

public:
    enum Role { SourceIdRole = Qt::UserRole + 1, TitleRole, IsWindowRole, FrameRole };
    // Tabs: 0 screens, 1 windows, 2 other (the portion of a screen).
    ScPicker(ScreenCapture &capture, ScShareState &state, SettingsStore &settings, int layout, bool canLayout,
             QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_PROPERTY(QString chosenId READ chosenId NOTIFY selectionChanged)
    Q_PROPERTY(QString picked READ picked WRITE setPicked NOTIFY selectionChanged)
    Q_PROPERTY(bool canShare READ canShare NOTIFY selectionChanged)
    QString picked() const { return m_picked; }
    // Picking a card ends a portion choice; a screen becomes the one a portion frames.
    void setPicked(const QString &id);
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(int tabTap READ tabTap NOTIFY tabChanged)
    Q_PROPERTY(int spyTab READ spyTab WRITE setSpyTab NOTIFY spyTabChanged)
    Q_PROPERTY(int litTab READ litTab NOTIFY litTabChanged)
    int tab() const { return m_tab; }
    // A tap on a tab, counted even when it is the open one: the list scrolls to it again.
    void setTab(int tab);
    int tabTap() const { return m_tabTap; }
    int spyTab() const { return m_spyTab; }
    void setSpyTab(int tab);
    // The tab shown lit: on the list, the section in sight; else the tab itself.
    int litTab() const { return (m_tab == 2 || m_expanded) ? m_tab : m_spyTab; }
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool showOwn READ showOwn WRITE setShowOwn NOTIFY showOwnChanged)
    bool expanded() const { return m_expanded; }
    void setExpanded(bool on);
    // Whether the app's own windows are offered (and kept in a shared screen): stored, and the
    // list read again with or without them.
    bool showOwn() const { return m_showOwn; }
    void setShowOwn(bool on);
    Q_PROPERTY(bool loaded READ loaded NOTIFY sourcesChanged)
    // Each section's cards: sourceId and title.
    Q_PROPERTY(QAbstractItemModel *screens READ screens CONSTANT)
    Q_PROPERTY(QAbstractItemModel *windows READ windows CONSTANT)
    Q_PROPERTY(bool hasWindows READ hasWindows NOTIFY sourcesChanged)
    bool loaded() const { return m_loaded; }
    QAbstractItemModel *screens() const;
    QAbstractItemModel *windows() const;
    QString lastScreen() const { return m_lastScreen; }
    Q_PROPERTY(bool sound READ sound WRITE setSound NOTIFY soundChanged)
    Q_PROPERTY(bool soundAvailable READ soundAvailable NOTIFY soundChanged)
    Q_PROPERTY(QString soundTip READ soundTip NOTIFY soundChanged)
    bool sound() const { return m_sound; }
    void setSound(bool on);
    // Without a sound server the switch cannot act: it stays off and says why.
    bool soundAvailable() const { return m_soundAvailable; }
    void setSoundAvailable(bool on);
    QString soundTip() const;
    Q_PROPERTY(bool optimize READ optimize WRITE setOptimize NOTIFY optimizeChanged)
    bool optimize() const { return m_optimize; }
    void setOptimize(bool on);
    Q_PROPERTY(bool portion READ portion WRITE setPortion NOTIFY portionChanged)
    // A portion is of a screen only.
    bool portion() const { return m_portion; }
    void setPortion(bool on);
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY presenterLayoutChanged)
    Q_PROPERTY(bool canLayout READ canLayout CONSTANT)
    // The presenter's own camera, for the layout preview; null while it is off.
    Q_PROPERTY(MtVideoSource *selfVideo READ selfVideo NOTIFY selfVideoChanged)
    Q_PROPERTY(bool mirrorSelf READ mirrorSelf CONSTANT)
    Q_PROPERTY(int previewSeq READ previewSeq NOTIFY previewSeqChanged)
    Q_PROPERTY(QString backend READ backend CONSTANT)
    Q_PROPERTY(bool canPortion READ canPortion CONSTANT)
    int layout() const { return m_layout; }
    void setLayout(int layout);
    bool canLayout() const { return m_canLayout; }
    MtVideoSource *selfVideo() const;
    void setSelfTrack(std::shared_ptr<tandro::room::VideoTrack> track);
    bool mirrorSelf() const { return m_mirrorSelf; }
    bool canShare() const { return chosen().has_value(); }
    QString chosenId() const { return chosen() ? chosen()->id : QString(); }
    int previewSeq() const { return m_previewSeq; }
    bool hasWindows() const
    {
        return std::any_of(m_sources.begin(), m_sources.end(), [](const ShareSource &s) { return s.isWindow; });
    }
    QString backend() const;
    // The desktop portal's dialog picks a whole screen or window only.
    bool canPortion() const { return m_capture.sharesPortions(); }
    // The source the choices point to: for a portion the screen picked last (else the first
    // screen), otherwise the picked source; none when it is not listed.
    std::optional<ShareSource> chosen() const;
    const QList<ShareSource> &sources() const { return m_sources; }

    // Which section of the list is in sight, from where the list's parts stand in its visible
    // area (y down, 0 its top): the top of the content, the top of the Windows heading and
    // the end of the content. The Windows section is when its heading is at most 10 points
    // below the top, or when the list was scrolled to its end.
    Q_INVOKABLE static int sectionInSight(qreal top, qreal windowsHead, qreal end, qreal visibleHeight);

    // The presenter layouts' names: 0 "Content only", 1 "Over the shoulder", 2 "Side by side".
    Q_INVOKABLE static QString layoutName(int layout);
    Q_INVOKABLE void reload();
    Q_INVOKABLE void share();
    Q_INVOKABLE void cancel();
    // The source's still picture for its card or the preview; null when it cannot be read.
    QImage thumb(const QString &id, QSize maxSize) const;
    // Asks the views to show newer thumbnails.
    Q_INVOKABLE void refreshPreviews();

signals:
    // The picked source or the one the choices point to.
    void selectionChanged();
    void tabChanged();
    void spyTabChanged();
    void litTabChanged();
    void expandedChanged();
    void showOwnChanged();
    // The switch, whether it can act, and its tip.
    void soundChanged();
    void optimizeChanged();
    void portionChanged();
    // Not layoutChanged, which the list model has.
    void presenterLayoutChanged();
    void sourcesChanged();
    void previewSeqChanged();
    void selfVideoChanged();
    void shareChosen(const ScPickerChoice &choice);
    void cancelled();
    // The share button was pressed while the picker is open: bring it to the front.
    void raiseRequested();

private:
    // A screen or window of its section.
    struct SourceRow
    {
        QString sourceId;
        QString title;
        QString key() const { return sourceId; }
        static inline const ShRowFields<SourceRow> fields{
            {"sourceId", &SourceRow::sourceId}, {"title", &SourceRow::title}
        };
        bool operator==(const SourceRow &) const = default;
    };
    void fillSections();

    ScreenCapture &m_capture;
    ScShareState &m_state;
    SettingsStore &m_settings;
    MtVideoSource *m_self;
    ShRowModel<SourceRow> *m_screens;
    ShRowModel<SourceRow> *m_windows;
    QList<ShareSource> m_sources;
    QString m_picked;
    QString m_lastScreen;
    int m_tab = 0;
    int m_tabTap = 0;
    int m_spyTab = 0;
    int m_layout = 0;
    int m_previewSeq = 0;
    bool m_canLayout = false;
    bool m_loaded = false;
    bool m_expanded = false;
    bool m_showOwn = false;
    bool m_sound = false;
    bool m_soundAvailable = false;
    bool m_optimize = false;
    bool m_portion = false;
    bool m_answered = false;
    bool m_mirrorSelf = true;
};
