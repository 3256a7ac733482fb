#pragma once
// Where every tile goes on the stage and how it looks: share layouts, speaker view with a
// strip, and the paged gallery. Pure: no state, no settings, only its arguments.

#include "MtPlacedTile.h"

#include <QSizeF>

#include <optional>
#include <vector>

class MtStageLayout
{
public:
    static constexpr qreal stripH = 90; // a strip tile is 160 x 90
    static constexpr qreal gap = 4;

    struct More
    {
        int count = 0;
        QRectF frame;
    };

    struct Result
    {
        std::vector<MtPlacedTile> placed; // drawing order
        std::optional<More> more;         // the "+N" box of the speaker strip
        std::optional<qreal> handleY;     // the strip handle
        int pages = 1;
        int page = 0;
    };

    struct Input
    {
        std::vector<MtStageTile> tiles;
        QSizeF size;
        bool speakerView = false;
        bool hideSelf = false;
        bool hideNonVideo = false;
        QString shareKey;
        bool shareMax = false;
        QString activeSpeaker;
        bool selfMayBeSpeaker = false;
        int remoteLayout = 0; // 0 content only, 1 shoulder, 2 side
        QString layoutFrom;
        bool sideBySide = false;
        qreal sideBySideWidth = 0;
        int galPage = 0;
        int galPer = 0; // 0 or less: no paging
    };

    static Result compute(const Input &in);

private:
    static qreal strip(const std::vector<MtStageTile> &tiles, qreal width, bool allowMore, Result &into);
    static void share(const Input &in, const std::vector<MtStageTile> &tiles, const MtStageTile &shared, Result &r);
    static void speaker(const Input &in, const std::vector<MtStageTile> &tiles, Result &r);
    static void gallery(const Input &in, std::vector<MtStageTile> tiles, Result &r);
};
