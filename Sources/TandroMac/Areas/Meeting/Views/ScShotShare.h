#pragma once
// Screenshot mode's sample share: a share controller on the stand-in meeting, never connected,
// and its bar as the share previews draw it.

#include "ScAnnotator.h"
#include "ScShareBar.h"

#include <QObject>
#include <QQmlEngine>

class ShareController;
class TdxShotBridge;

class ScShotShare : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScShareBar *bar READ bar CONSTANT)
    // The annotation toolbar's sample, on a 1280 × 800 screen.
    Q_PROPERTY(ScAnnotator *annotator READ annotator CONSTANT)

public:
    explicit ScShotShare(QObject *parent = nullptr);
    ~ScShotShare() override;

    ScShareBar *bar() const { return m_bar; }
    ScAnnotator *annotator() const;

private:
    TdxShotBridge *m_bridge;
    ShareController *m_share;
    ScShareBar *m_bar;
};
