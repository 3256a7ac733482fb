/*
 * Feeds the QML effect grids from a process-wide catalogue slot and reads and writes the face-look
 * choices in the settings store. The slot starts with an empty catalogue and install() swaps in
 * another; the list methods query it afresh at each call. No choice is cached here: getters read
 * FaceLookSettings again each time, and choosers write single fields back. Stored values are
 * therefore checked against the catalogue or a range when read. Beyond the store reference, the
 * object's only state is the tick, which tells the grids to fetch their pictures again.
 */
#include "StVideoStudio.h"

#include "CameraSettings.h"
#include "SettingsFields.h"
#include "StFxThumbs.h"
#include "StVideo.h"
#include "TdxArt.h"
#include "TdxFxThumbs.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// This build's catalogue before an engine is installed: none of its items.
class NoEngine : public StFxCatalog
{
public:
    QList<StFxItem> items(Kind) const override { return {}; }
};

// The slot is a function-local static, built at first use, so it works however early it is called.
// It holds a catalogue from the start, and catalog() dereferences it without a check.
std::unique_ptr<StFxCatalog> &catalogSlot()
{
    static std::unique_ptr<StFxCatalog> catalog = std::make_unique<NoEngine>();
    return catalog;
}

// The shape and colour fields of a part of the look.
int FaceLookSettings::*shapeOf(int part)
{
    // A pointer to member lets one read path and one write path serve both parts. A part other
    // than Moustache means the eyebrows, here and in rgbOf().
    return part == StVideoStudio::Moustache ? &FaceLookSettings::moustache : &FaceLookSettings::brow;
}

std::optional<qint64> FaceLookSettings::*rgbOf(int part)
{
    return part == StVideoStudio::Moustache ? &FaceLookSettings::moustacheRgb : &FaceLookSettings::browRgb;
}

QVariantList colours(const QList<int> &rgbs, const QStringList &names)
{
    QVariantList out;
    // value(i) gives an empty name where the name list is shorter than the colours; at(i) would be
    // out of range there.
    for (qsizetype i = 0; i < rgbs.size(); ++i)
        out.append(QVariantMap{{QStringLiteral("rgb"), rgbs[i]}, {QStringLiteral("name"), names.value(i)}});
    return out;
}

} // namespace

StVideoStudio::StVideoStudio(SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

void StVideoStudio::thumbsChanged()
{
    // Fresh pictures come from the engine's own cache; ours would keep the old ones.
    StFxThumbs::clear();
    // The tick moves after the clear because a listener connected to tickChanged may fetch
    // pictures at once, and would otherwise find the old ones still cached.
    ++m_tick;
    emit tickChanged();
}

StVideoStudio *StVideoStudio::create(QQmlEngine *, QJSEngine *)
{
    StVideoStudio *s = &shared();
    // The QML engine would otherwise take ownership of the object and delete it with itself, while
    // shared() still hands it out.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

StVideoStudio &StVideoStudio::shared()
{
    static StVideoStudio *studio = new StVideoStudio(SettingsStore::shared(), nullptr);
    return *studio;
}

void StVideoStudio::install(std::unique_ptr<StFxCatalog> catalog)
{
    // A null catalogue is ignored, which keeps the slot filled. A swap destroys the previous
    // catalogue, so a reference taken from catalog() must not be kept across an install().
    if (catalog)
        catalogSlot() = std::move(catalog);
}

const StFxCatalog &StVideoStudio::catalog()
{
    return *catalogSlot();
}

QVariantList StVideoStudio::items(int kind)
{
    // The check treats Avatars and Moustaches as the lowest and highest kind, and runs before the
    // cast so that an arbitrary number from QML never reaches the catalogue.
    if (kind < Avatars || kind > Moustaches)
        return {};
    QVariantList out;
    for (const StFxItem &item : catalog().items(StFxCatalog::Kind(kind)))
        out.append(QVariantMap{{QStringLiteral("id"), item.id}, {QStringLiteral("name"), item.name}});
    return out;
}

QString StVideoStudio::unavailable(int kind)
{
    // An unknown kind gives empty text, just like a grid that has items; a message appears only
    // for a known kind whose list is empty.
    if (kind < Avatars || kind > Moustaches || !catalog().items(StFxCatalog::Kind(kind)).isEmpty())
        return {};
    switch (kind) {
    case Avatars:
        return QStringLiteral("Avatars aren't available in this version of Tandro yet.");
    case Frames:
    case Props:
    case Animals:
        return QStringLiteral("Stickers aren't available in this version of Tandro yet.");
    default:
        return QStringLiteral("Studio effects aren't available in this version of Tandro yet.");
    }
}

QString StVideoStudio::avatar() const
{
    const QString id = FaceLookSettings::read(m_settings).avatar;
    return id.isEmpty() ? QStringLiteral("none") : id;
}

void StVideoStudio::chooseAvatar(const QString &id)
{
    // Empty is stored as "none", the same word avatar() gives for an empty value, so both forms
    // read alike.
    FaceLookSettings::fields().write(m_settings, &FaceLookSettings::avatar, id.isEmpty() ? QStringLiteral("none") : id);
}

QString StVideoStudio::stickerValue(int kind, const QString &id)
{
    switch (kind) {
    case Frames:
        return QStringLiteral("frame:") + id;
    case Props:
        return QStringLiteral("prop:") + id;
    case Animals:
        return QStringLiteral("animal:") + id;
    default:
        return {};
    }
}

QVariantList StVideoStudio::stickers()
{
    QVariantList out;
    for (const int kind : {Frames, Props, Animals}) {
        // An empty id yields the bare prefix, such as "frame:". Dropping its last character gives
        // the thumbnail kind "frame", so the prefixes are spelled in stickerValue() alone.
        const QString value = stickerValue(kind, QString());
        const QString thumb = value.left(value.size() - 1);
        for (const StFxItem &item : catalog().items(StFxCatalog::Kind(kind)))
            out.append(QVariantMap{{QStringLiteral("kind"), thumb},
                                   {QStringLiteral("id"), item.id},
                                   {QStringLiteral("name"), item.name},
                                   {QStringLiteral("value"), value + item.id}});
    }
    return out;
}

int StVideoStudio::shape(int part) const
{
    // The limit is the catalogue's present size: with four shapes, a stored 3 is shown and a
    // stored 4 reads as -1. Reading leaves the store untouched, so the 4 shows once a larger
    // catalogue is installed. An empty catalogue makes every shape read as -1.
    const qint64 n = part == Moustache ? catalog().items(StFxCatalog::Moustaches).size()
                                       : catalog().items(StFxCatalog::Brows).size();
    const qint64 index = FaceLookSettings::read(m_settings).*shapeOf(part);
    return index >= 0 && index < n ? int(index) : -1;
}

int StVideoStudio::shapeRgb(int part) const
{
    return int(FaceLookSettings::rgb(FaceLookSettings::read(m_settings).*rgbOf(part), TdxArt::kFaceHair));
}

void StVideoStudio::chooseShape(int part, int index)
{
    // Every negative index is stored as -1. The upper limit is left to shape(), which compares
    // with the catalogue at reading time.
    FaceLookSettings::fields().write(m_settings, shapeOf(part), index < 0 ? -1 : index);
}

void StVideoStudio::chooseShapeRgb(int part, int rgb)
{
    // The mask drops an alpha byte, so 0xFF102030 is stored as 0x102030. It also keeps a negative
    // int from being widened into a negative 64-bit value.
    FaceLookSettings::fields().write(m_settings, rgbOf(part), qint64(rgb & 0xFFFFFF));
}

bool StVideoStudio::lipOn() const
{
    // Zero is the "on" value, as chooseLip() writes it; -1 from lipOff() or any other number reads
    // as off.
    return FaceLookSettings::read(m_settings).lip == 0;
}

int StVideoStudio::lipRgb() const
{
    return int(FaceLookSettings::rgb(FaceLookSettings::read(m_settings).lipRgb, TdxArt::kLipColours[0]));
}

int StVideoStudio::lipAlpha() const
{
    return std::clamp(FaceLookSettings::read(m_settings).lipAlpha, 0, 100);
}

void StVideoStudio::chooseLip(int rgb)
{
    // The colour goes in before the switch, so whoever reads the store between the two writes does
    // not see the lip colour on with the previous colour.
    FaceLookSettings::fields().write(m_settings, &FaceLookSettings::lipRgb, qint64(rgb & 0xFFFFFF));
    FaceLookSettings::fields().write(m_settings, &FaceLookSettings::lip, 0);
}

void StVideoStudio::lipOff()
{
    FaceLookSettings::fields().write(m_settings, &FaceLookSettings::lip, -1);
}

void StVideoStudio::setLipAlpha(double value)
{
    // NaN would pass through the clamp, and converting it to int is undefined, so non-finite
    // values leave the stored opacity as it is. Others are rounded first and then limited: 99.6
    // becomes 100 and -3 becomes 0.
    if (!std::isfinite(value))
        return;
    FaceLookSettings::fields().write(m_settings, &FaceLookSettings::lipAlpha,
                                     int(std::clamp(std::round(value), 0.0, 100.0)));
}

QList<int> StVideoStudio::hairRgbs()
{
    return QList<int>(std::begin(TdxArt::kHairColours), std::end(TdxArt::kHairColours));
}

QStringList StVideoStudio::hairNames()
{
    // Names pair with TdxArt::kHairColours by position, so a change to the order or length of
    // either list has to be made in both.
    return {QStringLiteral("Dark brown"), QStringLiteral("Black"),       QStringLiteral("Brown"),
            QStringLiteral("Chestnut"),   QStringLiteral("Light brown"), QStringLiteral("Blonde"),
            QStringLiteral("Grey"),       QStringLiteral("Auburn")};
}

QList<int> StVideoStudio::lipRgbs()
{
    return QList<int>(std::begin(TdxArt::kLipColours), std::end(TdxArt::kLipColours));
}

QStringList StVideoStudio::lipNames()
{
    // These follow the order of TdxArt::kLipColours, whose first entry is also the colour lipRgb()
    // passes along with the stored one.
    return {QStringLiteral("Rose red"), QStringLiteral("Red"),   QStringLiteral("Pink"), QStringLiteral("Light pink"),
            QStringLiteral("Coral"),    QStringLiteral("Mauve"), QStringLiteral("Wine"), QStringLiteral("Plum")};
}

QVariantList StVideoStudio::hairColours()
{
    return colours(hairRgbs(), hairNames());
}

QVariantList StVideoStudio::lipColours()
{
    return colours(lipRgbs(), lipNames());
}
