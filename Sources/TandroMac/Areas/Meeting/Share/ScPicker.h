#pragma once
// The share picker's state: the shareable screens and windows, the one picked, and the
// options; it answers once, with a choice or a cancel. Its rows are the open tab's sources.

#include "ScPickerChoice.h"

#include <QAbstractListModel>
#include <QImage>
#include <QQmlEngine>

class ScPicker : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share controller")
    Q_PROPERTY(QString chosenId READ chosenId NOTIFY selectionChanged)
    Q_PROPERTY(QString picked READ picked WRITE setPicked NOTIFY selectionChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool sound READ sound WRITE setSound NOTIFY soundChanged)
    Q_PROPERTY(bool soundAvailable READ soundAvailable NOTIFY soundChanged)
    Q_PROPERTY(QString soundTip READ soundTip NOTIFY soundChanged)
    Q_PROPERTY(bool optimize READ optimize WRITE setOptimize NOTIFY optimizeChanged)
    Q_PROPERTY(bool portion READ portion WRITE setPortion NOTIFY portionChanged)
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY presenterLayoutChanged)
    Q_PROPERTY(bool canLayout READ canLayout CONSTANT)
    Q_PROPERTY(bool canShare READ canShare NOTIFY selectionChanged)
    Q_PROPERTY(bool hasWindows READ hasWindows NOTIFY sourcesChanged)
    Q_PROPERTY(int previewSeq READ previewSeq NOTIFY previewSeqChanged)
    Q_PROPERTY(QString backend READ backend CONSTANT)
    Q_PROPERTY(bool canPortion READ canPortion CONSTANT)

public:
    enum Role { SourceIdRole = Qt::UserRole + 1, TitleRole, IsWindowRole, FrameRole };
    // Tabs: 0 screens, 1 windows.
    ScPicker(ScreenCapture &capture, int layout, bool canLayout, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString picked() const { return m_picked; }
    void setPicked(const QString &id);
    int tab() const { return m_tab; }
    void setTab(int tab);
    bool sound() const { return m_sound; }
    void setSound(bool on);
    // Without a sound server the switch cannot act: it stays off and says why.
    bool soundAvailable() const { return m_soundAvailable; }
    void setSoundAvailable(bool on);
    QString soundTip() const;
    bool optimize() const { return m_optimize; }
    void setOptimize(bool on);
    // A portion is of a screen only.
    bool portion() const { return m_portion; }
    void setPortion(bool on);
    int layout() const { return m_layout; }
    void setLayout(int layout);
    bool canLayout() const { return m_canLayout; }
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
    // The source the choices point to: the picked one of the tab, else the main screen on the
    // screens tab; none on the windows tab until one is picked.
    std::optional<ShareSource> chosen() const;
    const QList<ShareSource> &sources() const { return m_sources; }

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
    // The switch, whether it can act, and its tip.
    void soundChanged();
    void optimizeChanged();
    void portionChanged();
    // Not layoutChanged, which the list model has.
    void presenterLayoutChanged();
    void sourcesChanged();
    void previewSeqChanged();
    void shareChosen(const ScPickerChoice &choice);
    void cancelled();
    // The share button was pressed while the picker is open: bring it to the front.
    void raiseRequested();

private:
    void fillRows();

    ScreenCapture &m_capture;
    QList<ShareSource> m_sources;
    // Indices into m_sources of the open tab's sources, in their order.
    QList<qsizetype> m_rows;
    QString m_picked;
    int m_tab = 0;
    int m_layout = 0;
    int m_previewSeq = 0;
    bool m_canLayout = false;
    bool m_sound = false;
    bool m_soundAvailable = false;
    bool m_optimize = false;
    bool m_portion = false;
    bool m_answered = false;
};
