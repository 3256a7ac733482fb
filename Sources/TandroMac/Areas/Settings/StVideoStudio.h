#pragma once
// What the Video page's effect grids can offer: the avatars, stickers and studio looks an
// effects engine provides. The engine is not part of this build, so the catalogue lists none
// and each grid says why; an engine installs its own catalogue once at start.

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <memory>

class StFxCatalog
{
public:
    enum Kind { Avatars, Stickers, StudioLooks };
    virtual ~StFxCatalog() = default;
    // Display names, in the grid's order.
    virtual QStringList names(Kind kind) const = 0;
    // Why the grid is empty; empty when it has items.
    virtual QString unavailable(Kind kind) const = 0;
    // The sticker value that "video.zoomFilter" stores for item `index`.
    virtual QString stickerValue(int index) const = 0;
};

class StVideoStudio : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Kind {
        Avatars = StFxCatalog::Avatars,
        Stickers = StFxCatalog::Stickers,
        StudioLooks = StFxCatalog::StudioLooks
    };
    Q_ENUM(Kind)

    explicit StVideoStudio(QObject *parent = nullptr);

    static void install(std::unique_ptr<StFxCatalog> catalog);
    static const StFxCatalog &catalog();

    Q_INVOKABLE static QStringList names(int kind);
    Q_INVOKABLE static QString unavailable(int kind);
    Q_INVOKABLE static void chooseSticker(int index);
};
