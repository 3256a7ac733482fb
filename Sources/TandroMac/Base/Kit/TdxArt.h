#pragma once
// Colours that are content, not theme: the pens a person picks from, what a new mark or board
// starts with, and the looks a face effect paints. They read the same in light and dark. A pen's
// value is sent to the other seats and saved in boards as these bytes, so changing one changes
// what others and old files see.

#include <QtGlobal>

namespace TdxArt {

struct Swatch
{
    quint32 rgb;
    const char *name;
};

// The annotation pens, in the order the colour panels list them.
namespace Pen {
inline constexpr quint32 white = 0xFFFFFF, red = 0xFF1919, yellow = 0xFFDE32, lightGreen = 0x82C786, blue = 0x2E8CFF,
                         purple = 0xB479FF, pink = 0xFF38C7, orange = 0xFF8A00, green = 0x49D61E, cyan = 0x51D8EB,
                         black = 0x000000, darkRed = 0x7F0000, brown = 0x774408, darkGreen = 0x0B7228,
                         darkBlue = 0x144FC3;
} // namespace Pen

inline constexpr Swatch kAnnotatePens[] = {{Pen::white, "White"},       {Pen::red, "Red"},
                                           {Pen::yellow, "Yellow"},     {Pen::lightGreen, "Light green"},
                                           {Pen::blue, "Blue"},         {Pen::purple, "Purple"},
                                           {Pen::pink, "Pink"},         {Pen::orange, "Orange"},
                                           {Pen::green, "Green"},       {Pen::cyan, "Cyan"},
                                           {Pen::black, "Black"},       {Pen::darkRed, "Dark red"},
                                           {Pen::brown, "Brown"},       {Pen::darkGreen, "Dark green"},
                                           {Pen::darkBlue, "Dark blue"}};

// The pen annotation starts with until the person picks another, and the page a saved
// annotation is drawn on when there is no picture under it.
inline constexpr quint32 kAnnotateFirstPen = Pen::red;
inline constexpr quint32 kInkExportPage = 0xFFFFFF;

// A whiteboard's first ink, highlighter, sticky note and page; a board saved without a stroke
// colour reads as the ink.
inline constexpr quint32 kBoardInk = 0x232333, kBoardHighlighter = 0xFFEB3B, kBoardSticky = 0xFFF59D,
                         kBoardPage = 0xF2F2F2;
// The colours the board's pen, highlighter and sticky note offer, each list led by the first one.
inline constexpr Swatch kBoardPens[] = {{kBoardInk, "Black"}, {0x8F959E, "Grey"},   {0xE53935, "Red"},
                                        {0xFB8C00, "Orange"}, {0xFDD835, "Yellow"}, {0x43A047, "Green"},
                                        {0x0B5CFF, "Blue"},   {0x8E24AA, "Purple"}};
inline constexpr Swatch kBoardHighlighters[] = {
    {kBoardHighlighter, "Yellow"}, {0xB2FF59, "Green"},  {0x18FFFF, "Cyan"}, {0xFF80AB, "Pink"},
    {0xFFAB40, "Orange"},          {0xB388FF, "Purple"}, {0x82B1FF, "Blue"}, {0xFF8A80, "Red"}};
inline constexpr Swatch kBoardStickies[] = {{kBoardSticky, "Yellow"}, {0xFFCC80, "Orange"}, {0xF8BBD0, "Pink"},
                                            {0xB3E5FC, "Blue"},       {0xC5E1A5, "Green"},  {0xD1C4E9, "Purple"}};
// A sticky note's text, dark on any note; a stroke too dark to see on a dark page is drawn in
// the light ink instead.
inline constexpr quint32 kBoardStickyInk = 0x16141F;
inline constexpr quint32 kBoardInkOnDarkPage = 0xE6E6E8;
// The fill an unfilled shape keeps, should it be filled later.
inline constexpr quint32 kBoardUnfilled = 0xFFFFFF;
// The marks the board's tools lay over it while in use: the selection marquee and the eraser.
inline constexpr quint32 kBoardMarqueeEdge = 0x0B5CFF, kBoardMarqueeFill = 0xE6EEFF, kBoardEraserEdge = 0x8F959E,
                         kBoardEraserFill = 0xFFFFFF;

// The board's tool pictures: the pen (body, edge, band, tip), the pad of notes behind the
// chosen note colour, and the eraser (sleeve, band, lines, ferrule, rubber).
namespace ToolIcon {
inline constexpr quint32 penBody = 0xFFFFFF, penEdge = 0x8F959E, penBand = 0x232333, penTip = 0xD9DCE1,
                         noteBack = 0xF8BBD0, noteMiddle = 0x9FD4F5, noteEdge = 0x18000000, eraserSleeve = 0xF5C26B,
                         eraserBand = 0xE2A23F, eraserLines = 0xFFFFFF, eraserFerrule = 0xC9CDD3,
                         eraserRubber = 0xF06A6A;
} // namespace ToolIcon

// The board templates' drawing: ink and hint lines, the blue of headings and boxes with its
// tint, the notes' colours, and the flowchart's and lesson plan's marks with their tints.
namespace Template {
inline constexpr quint32 ink = kBoardInk, hint = 0x6E7680, blue = 0x0B5CFF, blueTint = 0xE6EEFF,
                         yellowNote = kBoardSticky, skyNote = 0xC9E4FF, mintNote = 0xCDEFC8, pinkNote = 0xFFC9DE,
                         peachNote = 0xFFD8A8, lilacNote = 0xE1D5FF, white = 0xFFFFFF, cardEdge = 0xD5D9E0,
                         amber = 0xF5A623, green = 0x2FA84F, greenTint = 0xDDF5E3, red = 0xE5484D, redTint = 0xFDE2E3,
                         violet = 0x8E5CF7;
} // namespace Template

// The app's logo: the facets of its "T" in the order they are drawn, and the plate behind it.
inline constexpr quint32 kLogoFacets[] = {0x9A6BFF, 0x935DFB, 0x7EE8CD, 0xF872D0, 0x5EC3BE, 0xAF57DB, 0x6D4AF0,
                                          0x4533D6, 0xABC7D3, 0xD5A1D4, 0x8746B5, 0x4C959F, 0x4F34A1};
inline constexpr quint32 kLogoPlate = 0x141543;

// The sign-in providers' own marks: the four-colour letter's layers in drawing order, the white
// letter on the blue disc, and the four squares.
namespace ProviderMark {
inline constexpr quint32 fourColour[4] = {0xEA4335, 0x4285F4, 0xFBBC05, 0x34A853};
inline constexpr quint32 discLetter = 0xFFFFFF;
inline constexpr quint32 disc = 0x0866FF;
inline constexpr quint32 squares[4] = {0xF25022, 0x7FBA00, 0x00A4EF, 0xFFB900};
} // namespace ProviderMark

// The activity page's empty-state pictures (a party popper, a gift box) and their confetti.
namespace Celebration {
inline constexpr quint32 violet = 0x5B3FD6, lilac = 0xD9D4FF, gold = 0xF5B82E, rose = 0xE8456B, yellow = 0xFFC531,
                         amber = 0xE39A12, purple = 0x8B6CF0, teal = 0x22C3A6, navy = 0x2B2F6B, lavender = 0xC4B5FD,
                         deepViolet = 0x5B21B6, plum = 0x6D28D9;
} // namespace Celebration

// Face effects: the brow and moustache hair and the lip colours offered, the first the default.
inline constexpr quint32 kFaceHair = 0x2B1D14;
inline constexpr quint32 kHairColours[8] = {kFaceHair, 0x0F0D0C, 0x5A3A22, 0x8B5A2B,
                                            0xB07A45,  0xD9B26F, 0x9E9E9E, 0x9C3B1E};
inline constexpr quint32 kLipColours[8] = {0xB0303C, 0xC0392B, 0xD64561, 0xE8798F,
                                           0xD9735B, 0x9C4F5E, 0x8E1F2F, 0x6B2238};

// The video filters' sample swatches in the order they are listed, and the "no filter" one.
inline constexpr quint32 kFilterSwatches[7] = {0x8C8C8C, 0xA27B55, 0xE7A35E, 0x5B8FD3, 0xE795AD, 0x1FA971, 0xC9C1B8};
inline constexpr quint32 kFilterNone = 0x212130;

// The captions' colour schemes a person picks from, and the translated line's ink on a light or
// a dark scheme.
struct CaptionScheme
{
    quint32 text;
    quint32 back;
    const char *name;
};
inline constexpr quint32 kCaptionWhite = 0xFFFFFF;
inline constexpr quint32 kCaptionBlack = 0x000000;
inline constexpr CaptionScheme kCaptionSchemes[] = {
    {kCaptionWhite, 0x14151A, "White on black"},      {kCaptionBlack, 0xFFFFFF, "Black on white"},
    {kCaptionWhite, 0x123732, "White on dark green"}, {kCaptionBlack, 0xD8FFFB, "Black on light cyan"},
    {kCaptionWhite, 0x0E1E4E, "White on navy"},       {kCaptionBlack, 0xEFF4FE, "Black on light blue"},
    {kCaptionWhite, 0x4F0921, "White on maroon"},     {kCaptionBlack, 0xFDEFF1, "Black on light pink"},
};
inline constexpr quint32 kCaptionTranslationOnLight = 0x8A6D00;
inline constexpr quint32 kCaptionTranslationOnDark = 0xF9DE69;

// A profile photo is cut square on this matte, which shows through where the picture is clear.
inline constexpr quint32 kPhotoMatte = 0xFFFFFF;

} // namespace TdxArt
