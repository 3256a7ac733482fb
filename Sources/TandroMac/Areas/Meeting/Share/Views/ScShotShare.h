#pragma once
// Screenshot mode's sample share: a share controller on the stand-in meeting, never connected,
// its bar, a picker over sample screens and windows, and a screen controlled by a sample viewer,
// as the share previews draw them.

#include "RmHost.h"
#include "ScAnnotator.h"
#include "ScPicker.h"
#include "ScShareBar.h"
#include "ScShareHubs.h"

#include <QImage>
#include <QObject>
#include <QQmlEngine>

#include <memory>

class ShareController;
class ScreenCapture;
class TdxShotBridge;

class ScShotShare : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScShareBar *bar READ bar CONSTANT)
    // The annotation toolbar's sample, on a 1280 × 800 screen.
    Q_PROPERTY(ScAnnotator *annotator READ annotator CONSTANT)
    Q_PROPERTY(ScPicker *picker READ picker CONSTANT)
    // Controlled by the sample viewer.
    Q_PROPERTY(RmHost *remote READ remote CONSTANT)
    Q_PROPERTY(QString presenterName READ presenterName CONSTANT)
    Q_PROPERTY(QString viewerName READ viewerName CONSTANT)

public:
    explicit ScShotShare(QObject *parent = nullptr);
    ~ScShotShare() override;

    ScShareBar *bar() const { return m_bar; }
    ScAnnotator *annotator() const;
    ScPicker *picker() const { return m_picker; }
    RmHost *remote() const { return m_remote; }
    QString presenterName() const;
    QString viewerName() const { return QStringLiteral("Sam Rivera"); }
    // A sample source's card, 400 x 225: a window's title bar and text lines, or a screen's
    // task bar and two windows, in one of four greys.
    static QImage sampleCard(bool window, int shade);

private:
    TdxShotBridge *m_bridge;
    // Made by QML, so it takes the process's own.
    ScShareHubs m_hubs;
    ShareController *m_share;
    ScShareBar *m_bar;
    std::unique_ptr<ScreenCapture> m_sources;
    ScPicker *m_picker;
    // Its own host: the bar's sample shows no one in control.
    RmHost *m_remote;
};
