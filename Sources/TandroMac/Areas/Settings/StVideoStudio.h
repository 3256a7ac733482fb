#pragma once
// The Video page's effect grids: the engine's catalogue as the grids list it, the avatar and
// sticker choice, and the studio looks (eyebrows, moustache or beard, lip colour) with the
// rules by which stored values are shown. Everything is kept in the settings store.

#include "StFxCatalog.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <memory>

class SettingsStore;

class StVideoStudio : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Counts thumbnail batches: the grids fetch their pictures again when it changes.
    Q_PROPERTY(int tick READ tick NOTIFY tickChanged)

public:
    enum Kind {
        Avatars = StFxCatalog::Avatars,
        Frames = StFxCatalog::Frames,
        Props = StFxCatalog::Props,
        Animals = StFxCatalog::Animals,
        Brows = StFxCatalog::Brows,
        Moustaches = StFxCatalog::Moustaches
    };
    Q_ENUM(Kind)
    // The shaped studio parts.
    enum Part { Eyebrows = 0, Moustache = 1 };
    Q_ENUM(Part)

    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    StVideoStudio(SettingsStore &settings, QObject *parent);
    static StVideoStudio *create(QQmlEngine *, QJSEngine *);
    static StVideoStudio &shared();

    static void install(std::unique_ptr<StFxCatalog> catalog);
    static const StFxCatalog &catalog();

    int tick() const { return m_tick; }
    // The effects engine has new thumbnails: the grids draw again.
    void thumbsChanged();

    // The catalogue as a grid's model: maps of "id" and "name".
    Q_INVOKABLE static QVariantList items(int kind);
    // Why a grid is empty; empty while the catalogue has its items.
    Q_INVOKABLE static QString unavailable(int kind);

    // "video.avatar", "none" when unset or empty.
    Q_INVOKABLE QString avatar() const;
    Q_INVOKABLE void chooseAvatar(const QString &id);
    // "frame:<id>", "prop:<id>" or "animal:<id>"; empty for another kind.
    static QString stickerValue(int kind, const QString &id);
    // The frames, props and animal faces in that order: maps of "kind" (the thumbnail kind),
    // "id", "name" and "value" (what "video.zoomFilter" stores for it).
    Q_INVOKABLE static QVariantList stickers();

    // A part's shape, -1 when off or out of range; its colour's low 24 bits.
    Q_INVOKABLE int shape(int part) const;
    Q_INVOKABLE int shapeRgb(int part) const;
    Q_INVOKABLE void chooseShape(int part, int index);
    Q_INVOKABLE void chooseShapeRgb(int part, int rgb);

    Q_INVOKABLE bool lipOn() const;
    Q_INVOKABLE int lipRgb() const;
    Q_INVOKABLE int lipAlpha() const;
    // A colour switches the lip colour on; off keeps the colour and the opacity.
    Q_INVOKABLE void chooseLip(int rgb);
    Q_INVOKABLE void lipOff();
    Q_INVOKABLE void setLipAlpha(double value);

    static QList<int> hairRgbs();
    static QStringList hairNames();
    static QList<int> lipRgbs();
    static QStringList lipNames();
    Q_INVOKABLE static QVariantList hairColours();
    Q_INVOKABLE static QVariantList lipColours();

signals:
    void tickChanged();

private:
    SettingsStore &m_settings;
    int m_tick = 0;
};
