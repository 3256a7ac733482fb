// The views' own logic under QtQuickTest: the tst_*.qml files in qml/.
#include "QuickSetup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(tst_wb_qml, QuickSetup)
