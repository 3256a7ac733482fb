// Loads every Qt view module the app's views import, and the modules those import in turn, the
// way a fresh engine finds them, and names each one that does not load with the Debian package
// that brings it. Usage: tandro-qml-check <folder of the app's views>...
// A module may be built into Qt's libraries and still need its folder: an engine that finds the
// library's own module description is sent on to a plugin that only the package installs.

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cstdio>

namespace {

const QRegularExpression kImport(QStringLiteral(R"(^\s*import\s+((?:Qt|QtQml|QtQuick)[A-Za-z0-9_.]*)\b)"),
                                 QRegularExpression::MultilineOption);

// Qt's own modules named in the views of a folder (the app's, or a module's own).
void importsIn(const QString &folder, bool deep, QSet<QString> &out)
{
    QDirIterator it(folder, {QStringLiteral("*.qml")}, QDir::Files,
                    deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        // Style variants ("+Material/") load only with that style.
        if (path.contains(QStringLiteral("/+")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = kImport.globalMatch(text); m.hasNext();)
            out.insert(m.next().captured(1));
    }
}

QString folderOf(const QString &module)
{
    return QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + u'/' + QString(module).replace(u'.', u'/');
}

// What a module itself pulls in: its description's plain imports and dependencies, and the
// imports of its own views.
QSet<QString> pulledBy(const QString &module)
{
    QSet<QString> out;
    const QString folder = folderOf(module);
    QFile qmldir(folder + QStringLiteral("/qmldir"));
    if (qmldir.open(QIODevice::ReadOnly)) {
        QTextStream in(&qmldir);
        while (!in.atEnd()) {
            QStringList words = in.readLine().simplified().split(u' ');
            // The default style comes with the controls; optional ones only when chosen.
            if (!words.isEmpty() && words[0] == u"default")
                words.removeFirst();
            if (words.size() >= 2 && (words[0] == u"import" || words[0] == u"depends"))
                out.insert(words[1]);
        }
    }
    // The module's own implementation, which its plugin loads when a view asks for it.
    for (const QString &helper : {QStringLiteral("impl"), QStringLiteral("quickimpl")})
        if (QFile::exists(folder + u'/' + helper + QStringLiteral("/qmldir")))
            out.insert(module + u'.' + helper);
    importsIn(folder, false, out);
    importsIn(folder + QStringLiteral("/qml"), false, out);
    return out;
}

// Debian's package of a module: a helper module ("impl", a style) comes with its parent's.
QString packageOf(const QString &module)
{
    QStringList parts = module.split(u'.');
    static const QSet<QString> helpers{QStringLiteral("impl"), QStringLiteral("quickimpl"), QStringLiteral("Basic")};
    while (parts.size() > 1 && helpers.contains(parts.last()))
        parts.removeLast();
    return QStringLiteral("qml6-module-") + parts.join(u'-').toLower();
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing is shown: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList folders = app.arguments().mid(1);
    if (folders.isEmpty()) {
        std::fprintf(stderr, "usage: tandro-qml-check <folder of the app's views>...\n");
        return 2;
    }
    QSet<QString> wanted;
    for (const QString &folder : folders)
        importsIn(folder, true, wanted);
    if (wanted.isEmpty()) {
        std::fprintf(stderr, "tandro-qml-check: no Qt module imported under %s\n", qPrintable(folders.join(u' ')));
        return 2;
    }
    // Each module once, with what it pulls in.
    QStringList order = wanted.values();
    for (qsizetype i = 0; i < order.size(); ++i)
        for (const QString &more : pulledBy(order[i]))
            if (!wanted.contains(more)) {
                wanted.insert(more);
                order.append(more);
            }
    std::sort(order.begin(), order.end());

    // One engine for all, as the app has: a fresh engine's own import paths.
    QQmlEngine engine;
    QStringList missing;
    for (const QString &module : std::as_const(order)) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQml\nimport %1\nQtObject {}\n").arg(module).toUtf8(),
                          QUrl(QStringLiteral("qrc:/check/%1.qml").arg(module)));
        std::unique_ptr<QObject> made(component.isReady() ? component.create() : nullptr);
        if (made)
            continue;
        QString why = component.errorString().trimmed();
        why.replace(QRegularExpression(QStringLiteral(R"(^qrc:/check/[^:]*:\d+:?\s*)"), QRegularExpression::MultilineOption), {});
        missing.append(QStringLiteral("%1 (package %2): %3").arg(module, packageOf(module), why.simplified()));
    }
    if (!missing.isEmpty()) {
        for (const QString &line : std::as_const(missing))
            std::fprintf(stderr, "tandro-qml-check: missing QML module %s\n", qPrintable(line));
        return 1;
    }
    std::printf("tandro-qml-check: these Qt view modules load: %s\n", qPrintable(order.join(QStringLiteral(", "))));
    return 0;
}
