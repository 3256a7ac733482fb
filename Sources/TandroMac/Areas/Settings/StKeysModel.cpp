/*
 * Presents the shortcut table as a flat list model and runs the capture of a new chord for one row
 * at a time. Row data is read from TdxShortcuts and the settings on request; the model itself
 * holds just the capturing row, the notes and the closed sections. A capture goes through begin,
 * then capture for the keys pressed, then end, and while it runs the shortcut center is told so
 * and a stop action is registered in StLive. New chords are written to the settings, whose changed
 * signal makes the views read the rows again.
 */
#include "StKeysModel.h"

#include "HotKeys.h"
#include "StLive.h"
#include "TdxShortcuts.h"

#include <QPointer>

namespace {

// The page lists the meeting's rows, then the chat's, then the rest.
int sectionPosition(int row)
{
    switch (TdxShortcuts::section(row)) {
    case TdxShortcuts::Section::meeting:
        return 0;
    case TdxShortcuts::Section::chat:
        return 1;
    case TdxShortcuts::Section::general:
        return 2;
    }
    // Reached when no case matches; such a row is listed under General.
    return 2;
}

} // namespace

QStringList StKeysModel::sectionTitles()
{
    // A title's index here is the number that sectionPosition returns and m_collapsed stores, so
    // both orders must change together.
    return {QStringLiteral("Meeting"), QStringLiteral("Tandro Chat"), QStringLiteral("General")};
}

void StKeysModel::toggleSection(const QString &title)
{
    const int position = int(sectionTitles().indexOf(title));
    if (position < 0)
        return;
    // removeOne tells whether the position was there, so one call reopens a closed section or
    // finds it open. "Tandro Chat" is position 1: the first toggle appends 1, the second removes
    // it.
    if (!m_collapsed.removeOne(position))
        m_collapsed.append(position);
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {SectionOpenRole});
    emit sectionsChanged();
}

QStringList StKeysModel::closedSections() const
{
    QStringList out;
    // The titles come out in the order the sections were closed, not in page order.
    for (const int position : m_collapsed)
        out.append(sectionTitles().value(position));
    return out;
}

StKeysModel::StKeysModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void StKeysModel::setSettings(SettingsStore *settings)
{
    if (settings == m_settings)
        return;
    // A capture under way would write to the settings being replaced, so it ends before the swap.
    // The model reset is needed because the row count can go from 0 to the whole table or back.
    end();
    beginResetModel();
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings)
        connect(m_settings, &SettingsStore::changed, this, &StKeysModel::refresh);
    endResetModel();
    emit hubsChanged();
}

void StKeysModel::setShortcuts(StShortcutCenter *shortcuts)
{
    if (shortcuts == m_shortcuts)
        return;
    // Must run while m_shortcuts is still the old center, which is the one that was told a capture
    // is on.
    end();
    m_shortcuts = shortcuts;
    emit hubsChanged();
}

StKeysModel::~StKeysModel()
{
    end();
}

int StKeysModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_settings ? 0 : int(TdxShortcuts::rows().size());
}

QVariant StKeysModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // rowCount is 0 without settings, so this check also guards each use of *m_settings below.
    if (!index.isValid() || row < 0 || row >= rowCount())
        return {};
    const TdxShortcuts::Row &r = TdxShortcuts::rows().at(row);
    switch (role) {
    case LabelRole:
        return r.label;
    case SectionRole:
        return sectionTitles().value(sectionPosition(row));
    case SectionOpenRole:
        return !m_collapsed.contains(sectionPosition(row));
    case ChordRole:
        // The text is picked in order: a fixed one for the tabN row, then the row's gesture, and
        // the stored binding last.
        if (r.id == TdxShortcuts::Id::tabN)
            return QStringLiteral("Ctrl+1, 2, ... 8");
        if (!TdxShortcuts::gesture(row).isEmpty())
            return TdxShortcuts::gesture(row);
        return TdxShortcuts::format(TdxShortcuts::binding(*m_settings, row));
    case EditableRole:
        return TdxShortcuts::editable(row);
    case CanGlobalRole:
        return TdxShortcuts::canGlobal(row);
    case GlobalRole:
        return TdxShortcuts::global(*m_settings, row);
    case LockedRole:
        return TdxShortcuts::lockGlobal(row);
    case NoteRole:
        // A note left by a capture hides the failed-global one until it is removed.
        if (m_notes.contains(row))
            return m_notes.value(row);
        return TdxShortcuts::globalFailed(row) ? kFailedGlobal : QString();
    case CapturingRole:
        return row == m_capturing;
    default:
        return {};
    }
}

QHash<int, QByteArray> StKeysModel::roleNames() const
{
    return {{LabelRole, "label"},         {SectionRole, "section"},
            {ChordRole, "chord"},         {EditableRole, "editable"},
            {CanGlobalRole, "canGlobal"}, {GlobalRole, "isGlobal"},
            {LockedRole, "locked"},       {NoteRole, "note"},
            {CapturingRole, "capturing"}, {SectionOpenRole, "sectionOpen"}};
}

QString StKeysModel::globalUnavailable() const
{
    HotKeys *keys = m_shortcuts ? m_shortcuts->hotKeys() : nullptr;
    return keys ? keys->unavailable() : HotKeys::kNotHere;
}

QString StKeysModel::usedBy(const QString &label)
{
    return QStringLiteral("Already used by \u201C") + label + QStringLiteral("\u201D.");
}

void StKeysModel::begin(int row)
{
    if (!m_settings || !m_shortcuts || !TdxShortcuts::editable(row))
        return;
    // Ends a capture on another row first, so there is one stop token at a time to keep.
    end();
    m_notes.remove(row);
    m_capturing = row;
    m_shortcuts->setCapturing(true);
    // stopAll runs actions it has already taken out of the registry, so removing the token can
    // come too late to hold this one back; the guarded pointer makes it do nothing once the model
    // is gone.
    QPointer<StKeysModel> self(this);
    m_stopToken = StLive::add([self] {
        if (self)
            self->end();
    });
    emit capturingChanged();
    refresh();
}

void StKeysModel::end()
{
    if (m_capturing < 0)
        return;
    // Cleared before the calls and signals below, so an end() they lead to returns at the check
    // above.
    m_capturing = -1;
    StLive::remove(m_stopToken);
    m_stopToken = {};
    if (m_shortcuts)
        m_shortcuts->setCapturing(false);
    emit capturingChanged();
    refresh();
}

bool StKeysModel::capture(int key, int modifiers)
{
    const int row = m_capturing;
    if (row < 0)
        return false;
    // Without the keypad flag, Ctrl with the keypad's 5 gives the same chord as Ctrl+5.
    const auto mods = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    // A modifier by itself is kept but decides nothing. For Ctrl+K, Key_Control arrives first and
    // stops here, then Key_K arrives with Ctrl in the modifiers.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return true;
    // Cancels and leaves the binding as it was. With a modifier held, these keys go on to the
    // chord checks instead.
    if (mods == Qt::NoModifier && (key == Qt::Key_Escape || key == Qt::Key_Tab)) {
        end();
        return true;
    }
    if (mods == Qt::NoModifier && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
        TdxShortcuts::setBinding(*m_settings, row, std::nullopt);
        m_notes.remove(row);
        end();
        return true;
    }
    const QKeyCombination chord(mods, Qt::Key(key));
    // A refused chord gets a note and the capture stays on, so another key can be tried at once.
    if (!TdxShortcuts::bindable(chord)) {
        m_notes.insert(row, kNeedsModifier);
    } else if (const int holder = TdxShortcuts::find(*m_settings, chord, row); holder >= 0) {
        m_notes.insert(row, usedBy(TdxShortcuts::rows().at(holder).label));
    } else {
        // The note goes before the binding is written, so a refresh set off by the settings change
        // already reads the row without it.
        m_notes.remove(row);
        TdxShortcuts::setBinding(*m_settings, row, chord);
        end();
        return true;
    }
    refresh();
    return true;
}

void StKeysModel::setGlobal(int row, bool on)
{
    if (!m_settings)
        return;
    TdxShortcuts::setGlobal(*m_settings, row, on);
    // Turning global off also drops the failure mark, which would otherwise keep kFailedGlobal
    // under the row.
    if (!on)
        TdxShortcuts::setGlobalFailed(row, false);
    refresh();
}

void StKeysModel::restore()
{
    end();
    if (!m_settings)
        return;
    TdxShortcuts::restoreDefaults(*m_settings);
    m_notes.clear();
    refresh();
}

void StKeysModel::refresh()
{
    // With no rows the last index would be invalid. No roles are named, which tells views that any
    // of them may have changed.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}
