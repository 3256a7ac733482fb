/*
 * Turns page, side and help requests into qrc URLs, and gives an empty URL when the resource is
 * not built in. Every lookup ends in present(), so hasSide() and hasHelp() need only test for an
 * empty result. The table and paths are constants, so the answers depend on the argument and the
 * resources registered.
 */
#include "ShPageTable.h"

#include <QFile>
#include <QHash>

namespace {

// Page id → its view. Ids the table lacks show Home's view.
const QHash<int, QString> &pages()
{
    // The ids are sparse: 3 has no entry, so pathFor(3) gives Home's path. Entry 0 must stay,
    // because it is the fallback for such ids.
    static const QHash<int, QString> table = {
        {0, QStringLiteral("/qt/qml/Tandro/Home/qml/ShHomePage.qml")},
        {1, QStringLiteral("/qt/qml/Tandro/Meetings/qml/ShMeetingsPage.qml")},
        {2, QStringLiteral("/qt/qml/Tandro/Recordings/qml/RecHubPageView.qml")},
        {4, QStringLiteral("/qt/qml/Tandro/Scheduler/qml/SchedulerPageView.qml")},
        {5, QStringLiteral("/qt/qml/Tandro/Contacts/qml/ContactsPageView.qml")},
        {6, QStringLiteral("/qt/qml/Tandro/Whiteboard/qml/WhiteboardPageView.qml")},
        {7, QStringLiteral("/qt/qml/Tandro/Tasks/qml/TasksPageView.qml")},
        {23, QStringLiteral("/qt/qml/Tandro/Chat/qml/ChatPageView.qml")},
    };
    return table;
}

const QString kActivity = QStringLiteral("/qt/qml/Tandro/Activity/qml/PgActivityView.qml");
const QString kAgenda = QStringLiteral("/qt/qml/Tandro/Home/qml/ShAgendaCard.qml");
const QString kHelp = QStringLiteral("/qt/qml/Tandro/Help/qml/ShHelpPanel.qml");

} // namespace

ShPageTable::ShPageTable(QObject *parent)
    : QObject(parent)
{
}

QUrl ShPageTable::present(const QString &qrcPath)
{
    // QFile names a resource with a leading colon, while a QUrl needs the qrc scheme, so the one
    // path is prefixed in two ways: ":/qt/qml/..." for the check and "qrc:/qt/qml/..." for the
    // result.
    if (qrcPath.isEmpty() || !QFile::exists(QLatin1Char(':') + qrcPath))
        return {};
    return QUrl(QStringLiteral("qrc:") + qrcPath);
}

QString ShPageTable::pathFor(int page)
{
    return pages().value(page, pages().value(0));
}

QUrl ShPageTable::pageView(int page)
{
    // An id in the table whose file is absent gives an empty URL. It does not fall back to Home as
    // an unknown id does.
    return present(pathFor(page));
}

QUrl ShPageTable::sideView(int side)
{
    // Any number other than Activity's takes the agenda.
    return present(side == Activity ? kActivity : kAgenda);
}

QUrl ShPageTable::helpPanel()
{
    return present(kHelp);
}
