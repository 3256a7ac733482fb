#pragma once
// The effect catalogue as the views see it, and the effect choice the camera path applies,
// read from the settings. The items themselves come from the effects library.

#include "FxEffect.h"
#include "TdxArt.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;

enum class FxKind : int {
    frame = 0,
    prop = 1,
    animal = 2,
    avatar = 3,
    brow = 4,
    moustache = 5,
    lip = 6,
    builtinBg = 7
};

std::optional<FxKind> fxKindFrom(int raw);

struct FxItem
{
    FxKind kind = FxKind::frame;
    int index = 0;
    QString itemId;
    QString name;
    bool needsFace = false;

    // "frame:neon", "prop:crown", "animal:koala"; "3:cat" for the other kinds.
    QString id() const;
    bool operator==(const FxItem &) const = default;
};

// The effects the library draws on a picture, starting with the looks' own colours. The camera's
// choice and the still renders of the sample face both pass these.
struct FxPick : tandro::fx::FxSettings
{
    FxPick()
    {
        brow.rgb = TdxArt::kFaceHair;
        moustache.rgb = TdxArt::kFaceHair;
        lip.rgb = TdxArt::kLipColours[0];
        lip.alpha = 0.55f;
    }

    bool operator==(const FxPick &) const = default;
};

struct FxChoice : FxPick
{
    bool stickerNeedsFace = false;
    bool bgDenoise = true;
    bool bgVideo = true;

    bool operator==(const FxChoice &) const = default;

    // From the settings now; ids the catalogue does not hold go into `unknown`.
    static FxChoice load(const SettingsStore &settings, QStringList *unknown = nullptr);
    bool usesFace() const;
    // Anything drawn by the library on top of the picture (avatar, sticker, overlay, look).
    bool drawsSomething() const;
};

namespace FxCatalog {

inline constexpr auto &lipRgb = TdxArt::kLipColours;
extern const char *const lipName[8];
extern const char *const colorNames[7];

QList<FxItem> items(FxKind kind);
// A picture of premultiplied B, G, R, A bytes; null when there are too few bytes.
QImage image(const uint8_t *bgra, qsizetype bytes, int width, int height);
// A catalogue thumbnail; null for a side outside 1..4096 or when the library draws none.
QImage thumb(FxKind kind, int index, quint32 rgb, int width, int height);

} // namespace FxCatalog
