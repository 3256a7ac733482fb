#include "ScShotShare.h"

#include "ScShareBar.h"
#include "ShareController.h"
#include "TdxShotBridge.h"

ScShotShare::ScShotShare(QObject *parent)
    : QObject(parent)
    , m_bridge(new TdxShotBridge(this))
    , m_share(new ShareController(m_bridge, this))
    , m_bar(new ScShareBar(m_share, nullptr, nullptr, this))
{
    m_share->annotator()->setSampleScreen(QRect(0, 0, 1280, 800));
}

ScAnnotator *ScShotShare::annotator() const
{
    return m_share->annotator();
}

ScShotShare::~ScShotShare()
{
    delete m_bar;
    delete m_share;
}
