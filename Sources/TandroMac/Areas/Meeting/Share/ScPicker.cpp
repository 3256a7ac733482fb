/*
 * Holds what the share picker offers and what the user has chosen, and gives one answer. reload()
 * reads the sources from the capture, splits them into the two section models and repairs the
 * pick; the setters change options and signal the views. chosen() works out the source from the
 * list, the pick and the portion switch each time it is asked, so canShare, chosenId and share()
 * agree. share() and cancel() use one latch, and whichever comes first wins.
 */
#include "ScPicker.h"

#include "MeetingSettings.h"
#include "CameraSettings.h"
#include "ScLayoutNames.h"
#include "ScShareState.h"

#include "MtVideoSource.h"

#include "SettingsStore.h"
#include "ShRowModel.h"

#include <QJsonValue>

ScPicker::ScPicker(ScreenCapture &capture, ScShareState &state, SettingsStore &settings, int layout, bool canLayout,
                   QObject *parent)
    : QAbstractListModel(parent)
    , m_capture(capture)
    , m_state(state)
    , m_settings(settings)
    , m_self(new MtVideoSource(this))
    , m_screens(new ShRowModel<SourceRow>(this))
    , m_windows(new ShRowModel<SourceRow>(this))
    , m_layout(canLayout ? std::clamp(layout, 0, 2) : 0)
    , m_canLayout(canLayout)
    , m_showOwn(ShareSettings::read(m_settings).showOwnWindows)
    , m_optimize(ShareSettings::read(m_settings).optimizeVideo)
    , m_mirrorSelf(CameraSettings::read(m_settings).mirror)
{
    // Comes last because it needs the stored choice about the app's own windows and both section
    // models.
    reload();
}

int ScPicker::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sources.size());
}

QVariant ScPicker::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sources.size())
        return {};
    const ShareSource &s = m_sources.at(index.row());
    switch (role) {
    case SourceIdRole:
        return s.id;
    case Qt::DisplayRole:
    case TitleRole:
        return s.title;
    case IsWindowRole:
        return s.isWindow;
    case FrameRole:
        return s.frame;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScPicker::roleNames() const
{
    return {{SourceIdRole, "sourceId"}, {TitleRole, "title"}, {IsWindowRole, "isWindow"}, {FrameRole, "frame"}};
}

QAbstractItemModel *ScPicker::screens() const
{
    return m_screens;
}

QAbstractItemModel *ScPicker::windows() const
{
    return m_windows;
}

void ScPicker::fillSections()
{
    QList<SourceRow> screens;
    QList<SourceRow> windows;
    // Each section keeps the order of the full list.
    for (const ShareSource &s : m_sources)
        (s.isWindow ? windows : screens).append({s.id, s.title});
    m_screens->setRows(std::move(screens));
    m_windows->setRows(std::move(windows));
}

MtVideoSource *ScPicker::selfVideo() const
{
    // The source object lives as long as the picker; views get null whenever it has no live
    // picture.
    return m_self->live() ? m_self : nullptr;
}

void ScPicker::setSelfTrack(std::shared_ptr<tandro::room::VideoTrack> track)
{
    if (track == m_self->track())
        return;
    m_self->setTrack(std::move(track));
    emit selfVideoChanged();
}

QString ScPicker::layoutName(int layout)
{
    return ScLayoutNames::name(layout);
}

void ScPicker::reload()
{
    // The list is replaced and filtered inside the reset, so views never see the private windows
    // as rows.
    beginResetModel();
    m_sources = m_capture.sources(m_showOwn);
    // The picker itself, the settings and the notices are never offered.
    if (m_showOwn) {
        const QList<quint32> hidden = m_state.privateWindowIds();
        m_sources.removeIf([&](const ShareSource &s) { return s.isWindow && hidden.contains(s.windowId); });
    }
    m_loaded = true;
    endResetModel();
    // If the picked window has closed, the pick falls to the first source, or to an empty id when
    // nothing is listed.
    fillSections();
    // A picked source that is still listed stays; else the first one is picked.
    if (std::none_of(m_sources.begin(), m_sources.end(), [&](const ShareSource &s) { return s.id == m_picked; }))
        m_picked = m_sources.isEmpty() ? QString() : m_sources.first().id;
    // A screen that went away stays the portion's: the first screen stands in for it.
    if (m_lastScreen.isEmpty())
        for (const ShareSource &s : m_sources)
            if (!s.isWindow) {
                m_lastScreen = s.id;
                break;
            }
    // Both are sent even if nothing moved, since canShare and chosenId are worked out from the new
    // list.
    emit sourcesChanged();
    emit selectionChanged();
    refreshPreviews();
}

void ScPicker::setPicked(const QString &id)
{
    const bool portionEnds = m_portion;
    m_portion = false;
    for (const ShareSource &s : m_sources)
        if (s.id == id && !s.isWindow)
            m_lastScreen = id;
    if (portionEnds)
        emit portionChanged();
    // Picking the same card again still counts when it ends a portion: chosenId then goes from the
    // last screen back to the picked source.
    if (m_picked == id && !portionEnds)
        return;
    m_picked = id;
    emit selectionChanged();
}

void ScPicker::setTab(int tab)
{
    m_tab = std::clamp(tab, 0, 2);
    // Makes tabChanged meaningful on a repeated tap, when the tab number itself is unchanged.
    ++m_tabTap;
    emit tabChanged();
    emit litTabChanged();
}

void ScPicker::setSpyTab(int tab)
{
    // The list has just two sections, so the portion tab can never be the one in sight.
    tab = std::clamp(tab, 0, 1);
    if (m_spyTab == tab)
        return;
    m_spyTab = tab;
    emit spyTabChanged();
    emit litTabChanged();
}

int ScPicker::sectionInSight(qreal top, qreal windowsHead, qreal end, qreal visibleHeight)
{
    const bool headAtTop = windowsHead - 9 <= 1;
    // The list must really have moved: content 300 high in a 400 high view ends in sight at once,
    // but with its top at 0 the answer stays with the screens unless the heading is near the top.
    const bool scrolledToEnd = top < -0.5 && end <= visibleHeight + 1;
    return (headAtTop || scrolledToEnd) ? 1 : 0;
}

void ScPicker::setExpanded(bool on)
{
    if (m_expanded == on)
        return;
    m_expanded = on;
    emit expandedChanged();
    emit litTabChanged();
    refreshPreviews();
}

void ScPicker::setShowOwn(bool on)
{
    if (m_showOwn == on)
        return;
    // Set before reload(), which reads it to decide what to list.
    m_showOwn = on;
    m_settings.set(ShareSettings::kShowOwnWindows, QJsonValue(on));
    emit showOwnChanged();
    reload();
}

void ScPicker::setSoundAvailable(bool on)
{
    if (m_soundAvailable == on)
        return;
    m_soundAvailable = on;
    // Losing the sound server also turns the switch off, and its return does not turn it back on.
    if (!on)
        m_sound = false;
    emit soundChanged();
}

QString ScPicker::soundTip() const
{
    return m_soundAvailable
               ? QStringLiteral("Others hear what your computer plays; this meeting's own sound is left out")
               : QStringLiteral("No sound server is running, so the computer's sound cannot be shared");
}

void ScPicker::setSound(bool on)
{
    // A request to turn sound on without a server becomes off, so it changes nothing.
    on = on && m_soundAvailable;
    if (m_sound == on)
        return;
    m_sound = on;
    emit soundChanged();
}

void ScPicker::setOptimize(bool on)
{
    if (m_optimize == on)
        return;
    // Kept for this picker's answer only; unlike showOwn, it is not written to the settings here.
    m_optimize = on;
    emit optimizeChanged();
}

void ScPicker::setPortion(bool on)
{
    on = on && canPortion();
    if (m_portion == on)
        return;
    m_portion = on;
    emit portionChanged();
    // The pick is left alone, but chosen() now points to a different source when a window was
    // picked.
    emit selectionChanged();
}

void ScPicker::setLayout(int layout)
{
    // Goes to the nearest valid index, so 5 becomes 2.
    layout = std::clamp(layout, 0, 2);
    if (m_layout == layout)
        return;
    m_layout = layout;
    emit presenterLayoutChanged();
}

QString ScPicker::backend() const
{
    return m_capture.backendName();
}

std::optional<ShareSource> ScPicker::chosen() const
{
    if (m_portion) {
        // Falls back to the first listed screen when the one picked last is gone; windows never
        // qualify for a portion.
        const ShareSource *first = nullptr;
        for (const ShareSource &s : m_sources) {
            if (s.isWindow)
                continue;
            if (s.id == m_lastScreen)
                return s;
            if (!first)
                first = &s;
        }
        return first ? std::optional<ShareSource>(*first) : std::nullopt;
    }
    for (const ShareSource &s : m_sources)
        if (s.id == m_picked)
            return s;
    return std::nullopt;
}

void ScPicker::share()
{
    const auto source = chosen();
    // With no source the latch stays open, so sharing can be tried again after a reload or another
    // pick.
    if (m_answered || !source)
        return;
    // Set before the signal, so a receiver that calls cancel() in response cannot cause a second
    // answer.
    m_answered = true;
    ScPickerChoice choice;
    choice.source = *source;
    choice.sound = m_sound;
    choice.optimize = m_optimize;
    choice.portion = m_portion && !source->isWindow;
    // Without layout support the answer is 0, whatever setLayout() was given.
    choice.layout = m_canLayout ? m_layout : 0;
    emit shareChosen(choice);
}

void ScPicker::cancel()
{
    if (m_answered)
        return;
    m_answered = true;
    emit cancelled();
}

QImage ScPicker::thumb(const QString &id, QSize maxSize) const
{
    // Each call asks the capture for a new snapshot; nothing is cached here, and an id no longer
    // listed gives a null image.
    for (const ShareSource &s : m_sources)
        if (s.id == id)
            return m_capture.snapshot(s, maxSize);
    return {};
}

void ScPicker::refreshPreviews()
{
    // No picture is read here; the new number is what tells views to ask for their thumbnails
    // again.
    ++m_previewSeq;
    emit previewSeqChanged();
}
