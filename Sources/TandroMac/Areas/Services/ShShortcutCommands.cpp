/*
 * Builds the rows of two menus from the shortcut table and links the menu bar with the shortcut
 * center. A chosen row comes back to run() as its raw id, which is parsed and passed on to
 * ShShortcutMenu. In the other direction the center asks the nested Bar, which answers from the
 * menu letters and open window stored here.
 */
#include "ShShortcutCommands.h"

#include "ShMenuLook.h"
#include "ShShortcutMenu.h"
#include "StShortcutCenter.h"

#include <QPointer>
#include <QVariantMap>

QList<ShShortcutCommands::CommandRow> ShShortcutCommands::rowsOf(const QList<TdxShortcuts::Id> &ids)
{
    QList<CommandRow> out;
    for (const TdxShortcuts::Id id : ids) {
        const int row = TdxShortcuts::index(id);
        // An id without a table row is still listed, with no keys and its raw id as title.
        const QString keys = row >= 0 ? ShMenuLook::keysOf(TdxShortcuts::rows().at(row).keys) : QString();
        out.append({TdxShortcuts::rawValue(id), title(id), keys});
    }
    return out;
}

// Adapter through which the center queries the commands object. That object owns it, so the
// reference held here stays valid for the adapter's whole life.
class ShShortcutCommands::Bar final : public StShortcutCenter::MenuBar
{
public:
    explicit Bar(ShShortcutCommands &commands)
        : m_commands(commands)
    {
    }

    bool menuLetter(QChar letter, QWindow *window) override
    {
        // Case is ignored, so "f" matches a stored "F"; the signal carries the letter as it was
        // received.
        if (!m_commands.m_menuLetters.contains(letter, Qt::CaseInsensitive))
            return false;
        emit m_commands.menuLetter(window, QString(letter));
        return true;
    }
    // Without the null test, a null window would equal the empty m_menuOpenIn and count as having
    // an open menu.
    bool menuOpen(QWindow *window) const override { return window && m_commands.m_menuOpenIn == window; }

private:
    ShShortcutCommands &m_commands;
};

ShShortcutCommands::ShShortcutCommands(StShortcutCenter &shortcuts, QObject *parent)
    : QObject(parent)
    , m_shortcuts(shortcuts)
    , m_meetingItems(new ShRowModel<CommandRow>(this))
    , m_viewItems(new ShRowModel<CommandRow>(this))
    , m_bar(std::make_unique<Bar>(*this))
{
    // The models are filled here once, which fits their CONSTANT properties.
    m_meetingItems->setRows(rowsOf(meetingIds()));
    m_viewItems->setRows(rowsOf(viewIds()));
    connect(&m_shortcuts, &StShortcutCenter::altTapped, this, &ShShortcutCommands::altTapped);
    m_shortcuts.setMenuBar(m_bar.get());
}

ShShortcutCommands *ShShortcutCommands::create(QQmlEngine *, QJSEngine *)
{
    return new ShShortcutCommands(StShortcutCenter::shared(), nullptr);
}

ShShortcutCommands::~ShShortcutCommands()
{
    // Another instance, made for a second engine, may have put its own bar in place since; only
    // ours is withdrawn, before it is destroyed.
    if (m_shortcuts.menuBar() == m_bar.get())
        m_shortcuts.setMenuBar(nullptr);
}

void ShShortcutCommands::setMenuOpenIn(QWindow *window)
{
    if (m_menuOpenIn == window)
        return;
    m_menuOpenIn = window;
    emit menuOpenInChanged();
}

QList<TdxShortcuts::Id> ShShortcutCommands::meetingIds()
{
    using enum TdxShortcuts::Id;
    return {mic,        video,       share,       sharePicker, sharePause, participants, chatPanel,
            hand,       reactPanel,  viewSpeaker, viewGallery, fullScreen, nextCamera,   invite,
            copyInvite, recordLocal, recordPause, muteAll,     end};
}

QList<TdxShortcuts::Id> ShShortcutCommands::viewIds()
{
    using enum TdxShortcuts::Id;
    // tabN needs a digit's key value, which a menu cannot give.
    return {calendar, tabNext, tabPrev, tabLast, chatBigger, chatSmaller, chatReset, popupNext, shareLog};
}

QString ShShortcutCommands::title(TdxShortcuts::Id id)
{
    const int row = TdxShortcuts::index(id);
    return row >= 0 ? TdxShortcuts::rows().at(row).label : TdxShortcuts::rawValue(id);
}

void ShShortcutCommands::run(const QString &rawId)
{
    run(m_shortcuts, rawId);
}

void ShShortcutCommands::run(StShortcutCenter &shortcuts, const QString &rawId)
{
    // An unknown raw id does nothing.
    if (const std::optional<TdxShortcuts::Id> id = TdxShortcuts::fromRaw(rawId))
        ShShortcutMenu::run(shortcuts, *id);
}
