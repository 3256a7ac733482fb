#pragma once
// The recording pill in a small floating window at the top-left corner of the screen (below the
// share bar where the bar reaches that corner) while the screen is shared, kept out of the shared
// picture. One per recorder. Main thread.

#include <QPointer>
#include <QQuickView>

class RcLocalRecorder;
class ScShareState;

class RcPillPanel
{
public:
    // share outlives the panel.
    explicit RcPillPanel(ScShareState &share);
    ~RcPillPanel();
    // Opens the panel for the recorder unless it is open.
    void show(RcLocalRecorder *recorder);
    void close();
    bool isOpen() const { return m_view != nullptr; }

private:
    ScShareState &m_share;
    QPointer<QQuickView> m_view;
};
