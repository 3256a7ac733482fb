#include "TestParts.h"

#include <QMetaMethod>
#include <QSet>

namespace TestParts {

QStringList arguments(int argc, char *argv[], const QMetaObject &tests, const char *secondStartsAt)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QByteArray part = qgetenv("TANDRO_TEST_PART");
    if (part.isEmpty())
        return args;
    if (part != "1" && part != "2")
        qFatal("TANDRO_TEST_PART is 1 or 2, not %s", part.constData());
    const QSet<QByteArray> fixtures{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    bool second = false;
    for (int m = tests.methodOffset(); m < tests.methodCount(); ++m) {
        const QMetaMethod method = tests.method(m);
        const QByteArray name = method.name();
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
            method.parameterCount() != 0 || name.endsWith("_data") || fixtures.contains(name))
            continue;
        second = second || name == secondStartsAt;
        if (second == (part == "2"))
            args << QString::fromLatin1(name);
    }
    // A renamed split point would leave the second part empty and run the whole program twice.
    if (!second)
        qFatal("%s has no test function %s", tests.className(), secondStartsAt);
    return args;
}

} // namespace TestParts
