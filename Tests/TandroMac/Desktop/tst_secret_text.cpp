// A password field as the accessibility bus reads it: a password field by its name, its text only
// the bullets it draws, in its place in the window's tree, whichever echo mode hides it.

#include "QmlWindow.h"
#include "ShSecretText.h"

#include <QAccessible>
#include <QByteArray>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

class TestSecretText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ShSecretText::guardPasswordFields(); }

    void aPasswordFieldKeepsItsText_data()
    {
        QTest::addColumn<QByteArray>("echo");
        QTest::newRow("password") << QByteArray("TextInput.Password");
        QTest::newRow("password echo on edit") << QByteArray("TextInput.PasswordEchoOnEdit");
        QTest::newRow("no echo") << QByteArray("TextInput.NoEcho");
    }

    void aPasswordFieldKeepsItsText()
    {
        QFETCH(QByteArray, echo);
        QmlWindow w("import QtQuick\nimport QtQuick.Controls\nWindow { width: 300; height: 120\n"
                    "  TextField { width: 280; Accessible.name: 'Email address' }\n"
                    "  TextField { objectName: 'secret'; y: 50; width: 280; Accessible.name: placeholderText;"
                    " placeholderText: 'Password'; echoMode: " + echo + " } }",
                    QStringLiteral("secret.qml"));
        QVERIFY2(w.show(), qPrintable(w.errorString()));
        auto *secret = w.object()->findChild<QQuickItem *>(QStringLiteral("secret"));
        QVERIFY(secret);
        secret->forceActiveFocus();
        for (char c : QByteArrayLiteral("demo"))
            QTest::keyClick(w.window(), c);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(secret);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->state().passwordEdit);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Password"));
        QVERIFY(!iface->text(QAccessible::Value).contains(QLatin1String("demo")));
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), echo == "TextInput.NoEcho" ? 0 : 4);
        QVERIFY(!text->text(0, text->characterCount()).contains(QLatin1String("demo")));
        // It hangs in the window's tree where the field lies.
        QAccessibleInterface *up = iface->parent();
        QVERIFY(up);
        QVERIFY(up->indexOfChild(iface) >= 0);
    }
};

QTEST_MAIN(TestSecretText)
#include "tst_secret_text.moc"
