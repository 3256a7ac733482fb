#include "StVideoStudio.h"

#include "SettingsStore.h"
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

std::unique_ptr<StFxCatalog> &catalogSlot()
{
    static std::unique_ptr<StFxCatalog> catalog = std::make_unique<NoEngine>();
    return catalog;
}

QString shapeKey(int part)
{
    return part == StVideoStudio::Moustache ? QStringLiteral("video.studio.moustache")
                                            : QStringLiteral("video.studio.brow");
}

QVariantList colours(const QList<int> &rgbs, const QStringList &names)
{
    QVariantList out;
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
    ++m_tick;
    emit tickChanged();
}

StVideoStudio *StVideoStudio::create(QQmlEngine *, QJSEngine *)
{
    StVideoStudio *s = &shared();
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
    if (catalog)
        catalogSlot() = std::move(catalog);
}

const StFxCatalog &StVideoStudio::catalog()
{
    return *catalogSlot();
}

QVariantList StVideoStudio::items(int kind)
{
    if (kind < Avatars || kind > Moustaches)
        return {};
    QVariantList out;
    for (const StFxItem &item : catalog().items(StFxCatalog::Kind(kind)))
        out.append(QVariantMap{{QStringLiteral("id"), item.id}, {QStringLiteral("name"), item.name}});
    return out;
}

QString StVideoStudio::unavailable(int kind)
{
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
    const QString id = m_settings.stringValue(QStringLiteral("video.avatar"), QStringLiteral("none"));
    return id.isEmpty() ? QStringLiteral("none") : id;
}

void StVideoStudio::chooseAvatar(const QString &id)
{
    m_settings.set(QStringLiteral("video.avatar"), QJsonValue(id.isEmpty() ? QStringLiteral("none") : id));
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
    const qint64 n = part == Moustache ? catalog().items(StFxCatalog::Moustaches).size()
                                       : catalog().items(StFxCatalog::Brows).size();
    const qint64 index = m_settings.intValue(shapeKey(part), -1);
    return index >= 0 && index < n ? int(index) : -1;
}

int StVideoStudio::shapeRgb(int part) const
{
    return int(m_settings.intValue(shapeKey(part) + QStringLiteral("Rgb"), TdxArt::kFaceHair) & 0xFFFFFF);
}

void StVideoStudio::chooseShape(int part, int index)
{
    m_settings.set(shapeKey(part), QJsonValue(index < 0 ? -1 : index));
}

void StVideoStudio::chooseShapeRgb(int part, int rgb)
{
    m_settings.set(shapeKey(part) + QStringLiteral("Rgb"), QJsonValue(rgb & 0xFFFFFF));
}

bool StVideoStudio::lipOn() const
{
    return m_settings.intValue(QStringLiteral("video.studio.lip"), -1) == 0;
}

int StVideoStudio::lipRgb() const
{
    return int(m_settings.intValue(QStringLiteral("video.studio.lipRgb"), TdxArt::kLipColours[0]) & 0xFFFFFF);
}

int StVideoStudio::lipAlpha() const
{
    return int(std::clamp<qint64>(m_settings.intValue(QStringLiteral("video.studio.lipAlpha"), 55), 0, 100));
}

void StVideoStudio::chooseLip(int rgb)
{
    m_settings.set(QStringLiteral("video.studio.lipRgb"), QJsonValue(rgb & 0xFFFFFF));
    m_settings.set(QStringLiteral("video.studio.lip"), QJsonValue(0));
}

void StVideoStudio::lipOff()
{
    m_settings.set(QStringLiteral("video.studio.lip"), QJsonValue(-1));
}

void StVideoStudio::setLipAlpha(double value)
{
    if (!std::isfinite(value))
        return;
    m_settings.set(QStringLiteral("video.studio.lipAlpha"), QJsonValue(int(std::clamp(std::round(value), 0.0, 100.0))));
}

QList<int> StVideoStudio::hairRgbs()
{
    return QList<int>(std::begin(TdxArt::kHairColours), std::end(TdxArt::kHairColours));
}

QStringList StVideoStudio::hairNames()
{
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
