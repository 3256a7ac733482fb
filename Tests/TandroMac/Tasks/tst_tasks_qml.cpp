// The Tasks views' own logic under QtQuickTest: the tst_*.qml files in qml/.
#include "QuickSetup.h"

#include <QLocale>
#include <QtQuickTest>

// Weeks start on Monday, so the tests know where each day of a month sits in the grid.
class TasksSetup : public QuickSetup
{
    Q_OBJECT

public:
    TasksSetup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_tasks_qml, TasksSetup)

#include "tst_tasks_qml.moc"
