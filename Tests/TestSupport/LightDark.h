#pragma once
// The two colour modes a view is checked in, as the rows of a Qt Test data function.

#include <QTest>

// The column "dark" and its rows: "light" (false) and "dark" (true).
inline void lightAndDarkRows()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}
