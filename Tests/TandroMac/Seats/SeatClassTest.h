#pragma once
// The test object of a class held on two seats: the world started once for all its tests, and
// the teacher's and the student's seats, closed before the world goes.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"

#include <QObject>
#include <QTest>

#include <memory>

class SeatClassTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<Seat> m_teacher;
    std::unique_ptr<Seat> m_student;

    // The teacher's seat, started and signed in the first time it is asked for.
    bool teacherSignedIn()
    {
        if (m_teacher)
            return m_teacher->running();
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        return SeatClass::startAsTeacher(*m_teacher, *m_world);
    }

    // The student's row in the teacher's participants list.
    QString studentRow()
    {
        for (const QString &row : m_teacher->names(QStringLiteral("part:"))) {
            if (!m_teacher->read(row, QStringLiteral("isMe")).toBool())
                return row;
        }
        return {};
    }

    // Both seats are there and their programs still run.
    bool inClass() const { return m_teacher && m_student && m_teacher->running() && m_student->running(); }

    // The seats, then the world: the programs end before the servers they talk to.
    void closeClass()
    {
        m_student.reset();
        m_teacher.reset();
        m_world.reset();
    }

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
    }

    void cleanupTestCase() { closeClass(); }
};
