#include "ScPicker.h"

#include "ScLayoutNames.h"

#include "SettingsStore.h"

ScPicker::ScPicker(ScreenCapture &capture, int layout, bool canLayout, QObject *parent)
    : QAbstractListModel(parent)
    , m_capture(capture)
    , m_layout(std::clamp(layout, 0, 2))
    , m_canLayout(canLayout)
    , m_optimize(SettingsStore::shared().boolValue(QStringLiteral("share.optimizeVideo"), false))
{
    reload();
}

int ScPicker::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ScPicker::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ShareSource &s = m_sources.at(m_rows.at(index.row()));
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

QString ScPicker::layoutName(int layout)
{
    return ScLayoutNames::name(layout);
}

void ScPicker::reload()
{
    beginResetModel();
    m_sources = m_capture.sources(false);
    fillRows();
    endResetModel();
    // A picked source that went away is forgotten.
    if (!m_picked.isEmpty() &&
        std::none_of(m_sources.begin(), m_sources.end(), [&](const ShareSource &s) { return s.id == m_picked; }))
        m_picked.clear();
    emit sourcesChanged();
    emit selectionChanged();
    refreshPreviews();
}

void ScPicker::setPicked(const QString &id)
{
    if (m_picked == id)
        return;
    m_picked = id;
    emit selectionChanged();
}

void ScPicker::setTab(int tab)
{
    tab = std::clamp(tab, 0, 1);
    if (m_tab == tab)
        return;
    beginResetModel();
    m_tab = tab;
    fillRows();
    endResetModel();
    emit tabChanged();
    emit selectionChanged(); // the choices point to the tab's own source
}

void ScPicker::fillRows()
{
    m_rows.clear();
    for (qsizetype i = 0; i < m_sources.size(); ++i)
        if (m_sources[i].isWindow == (m_tab == 1))
            m_rows.append(i);
}

void ScPicker::setSoundAvailable(bool on)
{
    if (m_soundAvailable == on)
        return;
    m_soundAvailable = on;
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
}

void ScPicker::setLayout(int layout)
{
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
    const bool windows = m_tab == 1;
    const ShareSource *first = nullptr;
    for (const ShareSource &s : m_sources) {
        if (s.isWindow != windows)
            continue;
        if (s.id == m_picked)
            return s;
        if (!windows && !first && s.frame.topLeft() == QPoint(0, 0))
            first = &s;
    }
    if (!windows && !first) {
        for (const ShareSource &s : m_sources)
            if (!s.isWindow)
                return s;
    }
    return first ? std::optional<ShareSource>(*first) : std::nullopt;
}

void ScPicker::share()
{
    const auto source = chosen();
    if (m_answered || !source)
        return;
    m_answered = true;
    ScPickerChoice choice;
    choice.source = *source;
    choice.sound = m_sound;
    choice.optimize = m_optimize;
    choice.portion = m_portion && !source->isWindow;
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
    for (const ShareSource &s : m_sources)
        if (s.id == id)
            return m_capture.snapshot(s, maxSize);
    return {};
}

void ScPicker::refreshPreviews()
{
    ++m_previewSeq;
    emit previewSeqChanged();
}
