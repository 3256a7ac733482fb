// The meeting window's views' own logic and layout under QtQuickTest: the tst_*.qml files in qml/.
#include "QuickSetup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(tst_meeting_views_qml, QuickSetup)
