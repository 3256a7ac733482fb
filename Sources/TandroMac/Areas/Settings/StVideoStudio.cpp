#include "StVideoStudio.h"

#include "StVideo.h"

namespace {

// This build's catalogue: none of the engine's items exist yet.
class NoEngine : public StFxCatalog
{
public:
    QStringList names(Kind) const override { return {}; }
    QString unavailable(Kind kind) const override
    {
        switch (kind) {
        case Avatars:
            return QStringLiteral("Avatars aren't available in this version of Tandro yet.");
        case Stickers:
            return QStringLiteral("Stickers aren't available in this version of Tandro yet.");
        case StudioLooks:
            return QStringLiteral("Studio effects aren't available in this version of Tandro yet.");
        }
        return {};
    }
    QString stickerValue(int) const override { return {}; }
};

std::unique_ptr<StFxCatalog> &slot()
{
    static std::unique_ptr<StFxCatalog> catalog = std::make_unique<NoEngine>();
    return catalog;
}

} // namespace

StVideoStudio::StVideoStudio(QObject *parent)
    : QObject(parent)
{
}

void StVideoStudio::install(std::unique_ptr<StFxCatalog> catalog)
{
    if (catalog)
        slot() = std::move(catalog);
}

const StFxCatalog &StVideoStudio::catalog()
{
    return *slot();
}

QStringList StVideoStudio::names(int kind)
{
    return catalog().names(StFxCatalog::Kind(kind));
}

QString StVideoStudio::unavailable(int kind)
{
    return catalog().unavailable(StFxCatalog::Kind(kind));
}

void StVideoStudio::chooseSticker(int index)
{
    const QString value = catalog().stickerValue(index);
    if (!value.isEmpty())
        StVideo::chooseFilter(value);
}
