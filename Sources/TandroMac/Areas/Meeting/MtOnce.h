#pragma once
// Lets exactly one of two racing parties finish a wait; the later one is dropped. Main thread.

#include <QObject>

class MtOnce : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool taken() const { return m_taken; }
    bool result() const { return m_result; }
    void finish(bool result)
    {
        if (m_taken)
            return;
        m_taken = true;
        m_result = result;
        emit finished(result);
    }

signals:
    void finished(bool result);

private:
    bool m_taken = false;
    bool m_result = false;
};
