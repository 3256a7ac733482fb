// The app's entry point: early steps, the one main window over the root view, then the launch.

#include "GlRenderer.h"
#include "InstanceHandOff.h"
#include "ShAppDelegate.h"
#include "ShAuthModel.h"
#include "ShChrome.h"
#include "ShAppIcon.h"
#include "MtAppLink.h"
#include "MtPerf.h"
#include "ShAppWiring.h"
#include "ShAreaLinks.h"
#include "ShLaunchTargets.h"
#include "ShRootState.h"
#include "ShNamedAction.h"
#include "ShSecretText.h"
#include "ShSingleInstance.h"
#include "ShSmoke.h"
#include "ShThemeCenter.h"
#include "ShUiProbe.h"
#include "ShWindowGuard.h"
#include "ProcessMemory.h"
#include "TdxLog.h"
#include "TdxShot.h"
#include "TdxTheme.h"
#include "TdxViewEngine.h"
#include "ShShot.h"
#include "media/GstSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTranslator>

#include <clocale>
#include <cstring>
#include <link.h>
#include <memory>
#include <thread>

// The per-module resource trees, whose files the program's one tree holds again, unregistered.
void tandroUseOneResourceTree();

namespace {

// Qt's own texts in the user's language, as an application engine would install them.
void installQtTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral(".qm")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The item of that name in the visual tree: the root view's layers are a repeater's, which
// are not the window's child objects.
QQuickItem *itemNamed(QQuickItem *item, const QString &name)
{
    if (!item || item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    return nullptr;
}

// Reads the desktop's font configuration and lists its fonts on a thread of its own while the
// views load: the first text laid out would otherwise wait for it. The font database locks
// itself, so a view that needs fonts sooner waits for this read rather than starting another.
class FontsAhead
{
public:
    FontsAhead()
        : m_reader([] { QFontDatabase::families(); })
    {
    }
    ~FontsAhead() { m_reader.join(); }
    FontsAhead(const FontsAhead &) = delete;
    FontsAhead &operator=(const FontsAhead &) = delete;

private:
    std::thread m_reader;
};

// Whether a library of that name is loaded. The sign-in window has no use for the media library
// (opened on first use; starting it cost its start about 13 MiB and 30 ms), nor for the controls,
// whose templates' QML plugin is opened with the first view that imports them (about 13 ms and
// 6 MiB). The plugin, not the templates' library: a build linked without --as-needed loads
// that library at start whatever the views import. Asked of the loader rather than read from
// /proc/self/maps, whose text the kernel writes out line by line: that read cost the smoke's
// complete frame about a millisecond.
bool libraryLoaded(const char *name)
{
    struct Search
    {
        const char *name;
        bool found;
    } search{name, false};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            s->found = info->dlpi_name && std::strstr(info->dlpi_name, s->name);
            return s->found ? 1 : 0;
        },
        &search);
    return search.found;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread: what each meeting frees goes back to the system, not to a thread's heap.
    ProcessMemory::shared().keepFreedSmall();
    ProcessMemory::shared().startInOneStep();
    // Before any path is looked up: each lookup walks every registered tree.
    tandroUseOneResourceTree();
    // No widgets: the status-bar item, its menu and the choosers are drawn without them, so the
    // widgets library is not loaded at all.
    QGuiApplication app(argc, argv);
    // Qt takes the user's locale for the C library too: its printf and strtod would then write
    // and read the numbers of logs, files and wire formats with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Tandro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tandro"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TANDRO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tandro"));
    ShSecretText::guardPasswordFields();
    ShNamedAction::install();
    // Without a graphics device OpenGL is a software rasterizer that costs several times what Qt
    // Quick's own software renderer does for the same windows; chosen before any window exists.
    const bool softwareQuick =
        MtPerf::preferSoftwareQuick(GlRenderer::probe, QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    if (softwareQuick)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Closing windows never quits: the window guard and the status bar decide.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The controls' style by its variable rather than QQuickStyle: that call alone linked the
    // controls' library and, through it, their templates, which the first frame does not need.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    TdxViewEngine::tuneScripts();
    // GStreamer's plugin registry is written once into the app's cache, not rescanned each start.
    tandro::room::gst::keepRegistryIn(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));

    const QStringList args = QCoreApplication::arguments();
    if (softwareQuick)
        TdxLog::line(QStringLiteral("graphics: no GPU, drawn by Qt Quick's software renderer"));
    ShAppDelegate delegate;
    app.installEventFilter(&delegate);

    // Before the single-instance check: a picture run never hands off.
    if (const std::optional<QString> shot = TdxShot::id())
        ShShot::prepare(*shot);
    if (ShSingleInstance::handOffIfSecond(InstanceHandOff::shared(), args))
        return 0;
    const FontsAhead fontsAhead;

    // The engine comes first, so that the loader thread starts on the views while this thread
    // wires the app. A plain engine: the application engine's file selector looked for
    // "+selector" variants beside every view it loaded, and no view has any.
    QQmlEngine engine;
    QObject::connect(&engine, &QQmlEngine::quit, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlEngine::exit, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    installQtTranslations(app);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Nothing is built into Qt's own resource prefix: each import would look it up in every
    // resource tree of the app before reaching Qt's folder.
    QStringList imports = engine.importPathList();
    imports.removeAll(QStringLiteral("qrc:/qt-project.org/imports"));
    engine.setImportPathList(imports);
    // The colour mode and theme every view reads are resolved from the settings here, once.
    ShThemeCenter::shared();
    ShAppWiring::useEngine(&engine);
    // The menu bar waits for the first usable frame; a picture run shows it at once.
    if (!TdxShot::active()) {
        ShRootState::shared().holdMenus();
        ShWindowGuard::shared().holdForFirstFrame();
    }
    // Qt Quick's own modules are imported while this thread waits: their plugins are set up on
    // this thread, and the loader thread would otherwise stop until the fonts below are made.
    QQmlComponent(&engine).setData("import QtQuick\nQtObject {}\n", QUrl());
    // The loader thread then reads the root view and the shell it shows (loaded by address, so
    // not a part of the root view's own load) while this thread wires the app and makes the
    // sign-in window's fonts, which it would otherwise wait for. The component below then
    // waits for that same load.
    const QUrl rootUrl(QStringLiteral("qrc:/qt/qml/Tandro/Shell/qml/RootView.qml"));
    QQmlComponent ahead(&engine);
    ahead.loadUrl(rootUrl, QQmlComponent::Asynchronous);
    QQmlComponent shellAhead(&engine);
    shellAhead.loadUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Chrome/qml/ShShellView.qml")),
                       QQmlComponent::Asynchronous);
    ShAppWiring::install();
    TdxTheme::makeFonts(ShChrome::signedOutFaces());
    QQmlComponent rootView(&engine, rootUrl);
    std::unique_ptr<QObject> root(rootView.isReady() ? ShWindowGuard::shared().createPlaced(rootView, engine.rootContext())
                                                     : nullptr);
    if (root) {
        // What the first usable frame does not need waits for it.
        ShSmoke::watchFirstFrame(
            qobject_cast<QQuickWindow *>(root.get()), [] { return ShAuthModel::shared().sessionKnown(); },
            [] {
                // Every window takes the app's icon unless it sets its own; drawing its sizes
                // waits for the first frame, and the windows then shown take it at once.
                QGuiApplication::setWindowIcon(ShAppIcon::icon());
                ShAppWiring::afterFirstFrame();
            },
            [window = qobject_cast<QQuickWindow *>(root.get())] {
                // The start's heap reserve has served its purpose.
                ProcessMemory::shared().startDone();
                ShRootState::shared().releaseMenus();
                ShWindowGuard::shared().releaseFirstFrame();
                const bool built = window && window->findChild<QQuickItem *>(QStringLiteral("menuBarFill"));
                // The sign-in window's assistant, held back from the first frame, is there now.
                const QQuickItem *panel =
                    window ? itemNamed(window->contentItem(), QStringLiteral("assistantPanel")) : nullptr;
                const bool assistant = panel && panel->property("item").value<QObject *>();
                // And so is its rail.
                const QQuickItem *rail =
                    window ? itemNamed(window->contentItem(), QStringLiteral("signedOutRail")) : nullptr;
                const bool railBuilt = rail && rail->property("item").value<QObject *>();
                return (built ? QStringLiteral("menu bar built") : QStringLiteral("menu bar missing")) +
                       (assistant ? QStringLiteral(", assistant built") : QStringLiteral(", no assistant")) +
                       (railBuilt ? QStringLiteral(", rail built") : QStringLiteral(", no rail")) +
                       (libraryLoaded("libgstreamer-1.0") ? QStringLiteral(", media library loaded")
                                                          : QStringLiteral(", no media library")) +
                       (libraryLoaded("libqtquicktemplates2plugin") ? QStringLiteral(", controls loaded")
                                                               : QStringLiteral(", no controls"));
            });
    } else {
        TdxLog::line(QStringLiteral("shell: the root view failed: ") + rootView.errorString());
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    }

    if (ShUiProbe *probe = ShUiProbe::startIfAsked(ProcessMemory::shared(), &app))
        QObject::connect(&ShAreaLinks::meetingLink(), &MtAppLink::statsSnapshot, probe, &ShUiProbe::noteStats);
    delegate.didFinishLaunching(args);

    const int code = QGuiApplication::exec();
    TdxLog::line(QStringLiteral("quit: code %1").arg(code));
    TdxLog::flush();
    return code;
}
