// Every view the app carries compiles in an engine set up as the app's: each type it names
// resolves through the imports the view itself lists. A module does not pass its imports on, so
// a view that forgets one fails only when it is first loaded, which may be deep in a meeting.

#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

class tst_views_compile : public QObject
{
    Q_OBJECT

private slots:
    void compiles_data()
    {
        QTest::addColumn<QString>("view");
        QDirIterator it(QStringLiteral(":/qt/qml/Tandro"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int found = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(path.mid(2))) << path;
            ++found;
        }
        // The app's resources must be here at all, or every row below would pass on nothing.
        QVERIFY2(found > 0, "no view found under :/qt/qml/Tandro");
    }

    void compiles()
    {
        QFETCH(QString, view);
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc") + view), QQmlComponent::PreferSynchronous);
        QTRY_VERIFY(!component.isLoading());
        QVERIFY2(!component.isError(), qPrintable(component.errorString()));
    }

    // A view that names a type no import of its own brings is refused, so the rows above can fail.
    void refusesATypeItDoesNotImport()
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nItem { ShSignOutCard {} }\n", QUrl(QStringLiteral("qrc:/check/Lone.qml")));
        QVERIFY(component.isError());
        QVERIFY2(component.errorString().contains(QLatin1String("ShSignOutCard")), qPrintable(component.errorString()));

        QQmlComponent imported(&m_engine);
        imported.setData("import QtQuick\nimport Tandro.Auth\nItem { property Component card: ShSignOutCard {} }\n",
                         QUrl(QStringLiteral("qrc:/check/Imported.qml")));
        QVERIFY2(!imported.isError(), qPrintable(imported.errorString()));
    }

private:
    QQmlEngine m_engine;

public:
    tst_views_compile() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tst_views_compile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_views_compile.moc"
