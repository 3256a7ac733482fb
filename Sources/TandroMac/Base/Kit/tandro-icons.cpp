// Writes the app icon's hicolor theme folders under the folder given: run by the build.

#include "ShAppIcon.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: tandro-icons <icons folder>\n";
        return 2;
    }
    QString error;
    if (!ShAppIcon::writeTheme(args.at(1), &error)) {
        err << "tandro-icons: " << error << '\n';
        return 1;
    }
    return 0;
}
