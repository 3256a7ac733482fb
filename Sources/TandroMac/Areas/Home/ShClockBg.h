#pragma once
// The picture behind the home clock: one image file in the "clockbg" folder of the app folder,
// kept under the name it had when the user chose it. Main thread only.

#include <QString>
#include <QStringList>

#include <optional>

class ShClockBg
{
public:
    static inline const QStringList kExtensions = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("bmp"),  QStringLiteral("gif"),  QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("heic"), QStringLiteral("webp")};

    // The folder; with `create` it is made with its parents (a failure is ignored).
    static QString dir(bool create);
    // The first file of the folder, in listing order, whose name does not begin with ".".
    static std::optional<QString> file();
    // Removes everything in the folder, hidden entries and folders too; failures are ignored.
    static void clear();
    // Leaves only a copy of the chosen file in the folder, unless the file is already there;
    // the path the picture is then kept under (the chosen one when the copy failed).
    static QString adopt(const QString &chosen);
};
