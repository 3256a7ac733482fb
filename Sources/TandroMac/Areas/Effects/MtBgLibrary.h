#pragma once
// The built-in library of background pictures: a fixed table of 21 pictures whose JPEG files
// and thumbnails the app fetches from the service into a folder of its own and keeps. A picture
// is named elsewhere by its key "lib:<id>"; the setting bgImage holds it when chosen.
// Main thread, except the static lookups, which any thread may call.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class SettingsStore;

enum class MtBgSection { backgrounds = 0, indoors = 1, adventure = 2, artistic = 3 };

struct MtBgEntry
{
    QString id;
    QString name;
    MtBgSection section = MtBgSection::backgrounds;
};

class MtBgLibrary : public QObject
{
    Q_OBJECT

public:
    // A full picture counts as present above this many bytes, a thumbnail above kThumbMin.
    static constexpr qint64 kPictureMin = 51200;
    static constexpr qint64 kThumbMin = 1024;
    // A download past this many bytes is refused (the library's pictures are far smaller).
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    static const QList<MtBgEntry> &entries();
    static std::optional<MtBgSection> sectionOf(int raw);
    // ~/.local/share/Tandro/backgrounds; not created here.
    static QString dir();
    static std::optional<MtBgEntry> find(const QString &key);
    // The file to show for a key: the thumbnail when asked and present, else the full picture
    // when present, else empty.
    static QString fileFor(const QString &key, bool thumb);
    static bool picturePresent(const MtBgEntry &entry);
    // Mode 1 blur, mode 2 with a picture key; anything else turns the background effect off.
    static void chooseBackground(SettingsStore &settings, int mode, const QString &image);
    // The one fill of missing files in this process: every thumbnail first, then the pictures,
    // announcing each arrived picture through changed().
    static void fetchMissing();
    // The entry's full picture on disk, fetching it when missing.
    static QCoro::Task<bool> fetchOne(MtBgEntry entry);

    // Tells views that a picture arrived.
    static MtBgLibrary &notifier();

    // Tests: forget that the fill ran.
    static void resetForTests();

signals:
    void changed();
    // The fill ended (tests wait for it).
    void fillFinished();

private:
    using QObject::QObject;
    static QCoro::Task<bool> download(QString name, QString destination, qint64 min);
    static QCoro::Task<void> fill();
};
