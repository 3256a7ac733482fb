// The renderer the start asks OpenGL for: a name from a real context on the display, and one the
// software-rasteriser rule reads as such where Mesa draws on the processor, as on the tests' own
// display without a graphics device.

#include "GlRenderer.h"
#include "MtPerfLogic.h"
#include "XvfbMain.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

class TestAppGlRenderer : public QObject
{
    Q_OBJECT
private slots:
    void namesTheRenderer()
    {
        const QString name = GlRenderer::probe();
        QVERIFY2(!name.isEmpty(), "no OpenGL context could be made on the display");
        MtGraphicsFacts facts;
        facts.renderer = name;
        // The tests' display has no device of its own to draw with: its OpenGL is Mesa's.
        if (QDir(QStringLiteral("/dev/dri")).isEmpty() && !QFile::exists(QStringLiteral("/dev/nvidia0")))
            QVERIFY2(MtPerfLogic::softwareGraphics(facts), qPrintable(name));
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppGlRenderer>(argc, argv);
}
#include "tst_app_gl_renderer.moc"
