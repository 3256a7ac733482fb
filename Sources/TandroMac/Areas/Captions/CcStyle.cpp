/*
 * Turns the stored caption settings and the text of a line into what the captions are drawn with:
 * font family, size, row height and colours. For a given text, scriptOf() counts letters to pick a
 * script, lookOf() gives that script its face and factors, and familyFor(), bodySize() and
 * rowHeight() read the result. The static lists are built on first use and looked up by index, so
 * some positions have a fixed meaning: row 0 of the spoken languages, 1 and 6 of the fonts, and
 * all of the colours. No copy of the settings is kept here, only which fonts are installed.
 */
#include "CcStyle.h"

#include "CaptionSettings.h"
#include "SettingsStore.h"
#include "TdxRoles.h"
#include "TdxTheme.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Rows are code and name in turn, so their count must be even; an odd one would read past the end.
QList<CcLanguage> table(std::initializer_list<const char *> rows)
{
    QList<CcLanguage> out;
    for (auto it = rows.begin(); it != rows.end(); it += 2)
        out.append({QString::fromUtf8(*it), QString::fromUtf8(*(it + 1))});
    return out;
}

} // namespace

CcStyle::CcStyle(SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

CcStyle *CcStyle::create(QQmlEngine *, QJSEngine *)
{
    return new CcStyle(SettingsStore::shared());
}

// Row 0 must stay the automatic choice: speakIdx() returns it for a code it does not find, and
// speakShort() shows it as Auto. Where a name holds both the English and the native form, the
// separator must stay a hyphen between two spaces, because speakShort() cuts there.
const QList<CcLanguage> &CcStyle::speakLanguages()
{
    static const QList<CcLanguage> all = table({
        "",    "Detect automatically",
        "ur",  "Urdu - اردو",
        "ar",  "Arabic - العربية",
        "en",  "English",
        "hi",  "Hindi - हिन्दी",
        "bn",  "Bengali - বাংলা",
        "fa",  "Persian - فارسی",
        "ps",  "Pashto - پښتو",
        "pa",  "Punjabi - پنجابی",
        "tr",  "Turkish - Türkçe",
        "id",  "Indonesian - Bahasa Indonesia",
        "ms",  "Malay - Bahasa Melayu",
        "fr",  "French - Français",
        "es",  "Spanish - Español",
        "de",  "German - Deutsch",
        "it",  "Italian - Italiano",
        "pt",  "Portuguese - Português",
        "ru",  "Russian - Русский",
        "zh",  "Chinese - 中文",
        "ja",  "Japanese - 日本語",
        "ko",  "Korean - 한국어",
        "af",  "Afrikaans",
        "sq",  "Albanian - Shqip",
        "am",  "Amharic - አማርኛ",
        "hy",  "Armenian - Հայերեն",
        "as",  "Assamese - অসমীয়া",
        "az",  "Azerbaijani - Azərbaycanca",
        "ba",  "Bashkir - Башҡортса",
        "eu",  "Basque - Euskara",
        "be",  "Belarusian - Беларуская",
        "bs",  "Bosnian - Bosanski",
        "br",  "Breton - Brezhoneg",
        "bg",  "Bulgarian - Български",
        "my",  "Burmese - မြန်မာ",
        "ca",  "Catalan - Català",
        "hr",  "Croatian - Hrvatski",
        "cs",  "Czech - Čeština",
        "da",  "Danish - Dansk",
        "nl",  "Dutch - Nederlands",
        "et",  "Estonian - Eesti",
        "fo",  "Faroese - Føroyskt",
        "fi",  "Finnish - Suomi",
        "gl",  "Galician - Galego",
        "ka",  "Georgian - ქართული",
        "el",  "Greek - Ελληνικά",
        "gu",  "Gujarati - ગુજરાતી",
        "ht",  "Haitian Creole - Kreyòl ayisyen",
        "ha",  "Hausa",
        "haw", "Hawaiian - ʻŌlelo Hawaiʻi",
        "he",  "Hebrew - עברית",
        "hu",  "Hungarian - Magyar",
        "is",  "Icelandic - Íslenska",
        "jw",  "Javanese - Basa Jawa",
        "kn",  "Kannada - ಕನ್ನಡ",
        "kk",  "Kazakh - Қазақша",
        "km",  "Khmer - ខ្មែរ",
        "lo",  "Lao - ລາວ",
        "la",  "Latin - Latina",
        "lv",  "Latvian - Latviešu",
        "ln",  "Lingala - Lingála",
        "lt",  "Lithuanian - Lietuvių",
        "lb",  "Luxembourgish - Lëtzebuergesch",
        "mk",  "Macedonian - Македонски",
        "mg",  "Malagasy",
        "ml",  "Malayalam - മലയാളം",
        "mt",  "Maltese - Malti",
        "mi",  "Maori - Māori",
        "mr",  "Marathi - मराठी",
        "mn",  "Mongolian - Монгол",
        "ne",  "Nepali - नेपाली",
        "no",  "Norwegian - Norsk",
        "nn",  "Norwegian Nynorsk - Nynorsk",
        "oc",  "Occitan",
        "pl",  "Polish - Polski",
        "ro",  "Romanian - Română",
        "sa",  "Sanskrit - संस्कृतम्",
        "sr",  "Serbian - Српски",
        "sn",  "Shona - ChiShona",
        "sd",  "Sindhi - سنڌي",
        "si",  "Sinhala - සිංහල",
        "sk",  "Slovak - Slovenčina",
        "sl",  "Slovenian - Slovenščina",
        "so",  "Somali - Soomaali",
        "su",  "Sundanese - Basa Sunda",
        "sw",  "Swahili - Kiswahili",
        "sv",  "Swedish - Svenska",
        "tl",  "Tagalog (Filipino)",
        "tg",  "Tajik - Тоҷикӣ",
        "ta",  "Tamil - தமிழ்",
        "tt",  "Tatar - Татарча",
        "te",  "Telugu - తెలుగు",
        "th",  "Thai - ไทย",
        "bo",  "Tibetan - བོད་སྐད",
        "tk",  "Turkmen - Türkmençe",
        "uk",  "Ukrainian - Українська",
        "uz",  "Uzbek - Oʻzbekcha",
        "vi",  "Vietnamese - Tiếng Việt",
        "cy",  "Welsh - Cymraeg",
        "yi",  "Yiddish - ייִדיש",
        "yo",  "Yoruba - Yorùbá",
    });
    return all;
}

const QList<CcLanguage> &CcStyle::readLanguages()
{
    static const QList<CcLanguage> all =
        table({"",   "As spoken", "ar", "Arabic", "en", "English",    "fr", "French",  "it", "Italian",
               "es", "Spanish",   "de", "German", "pt", "Portuguese", "tr", "Turkish", "ur", "Urdu"});
    return all;
}

// The order matters: captionFamily() treats index 1 as no chosen face, and lookOf() takes the
// Arabic face from index 6. New names belong at the end.
const QStringList &CcStyle::fonts()
{
    static const QStringList all{QStringLiteral("Arial"),
                                 QStringLiteral("Segoe UI"),
                                 QStringLiteral("Times New Roman"),
                                 QStringLiteral("Courier New"),
                                 QStringLiteral("Verdana"),
                                 QStringLiteral("Tahoma"),
                                 QStringLiteral("Noto Naskh Arabic")};
    return all;
}

QString CcStyle::themeFamily()
{
    return TdxTheme::font(13).family();
}

// The settings hold the index, so reordering or inserting pairs would change the colours of users
// who chose one earlier.
const QList<CcColorPair> &CcStyle::colors()
{
    static const QList<CcColorPair> all{
        {TdxRoles::captionInkWhite(), TdxRoles::captionBackBlack(), QStringLiteral("White on black")},
        {TdxRoles::captionInkBlack(), TdxRoles::captionBackWhite(), QStringLiteral("Black on white")},
        {TdxRoles::captionInkWhite(), TdxRoles::captionBackDarkGreen(), QStringLiteral("White on dark green")},
        {TdxRoles::captionInkBlack(), TdxRoles::captionBackLightCyan(), QStringLiteral("Black on light cyan")},
        {TdxRoles::captionInkWhite(), TdxRoles::captionBackNavy(), QStringLiteral("White on navy")},
        {TdxRoles::captionInkBlack(), TdxRoles::captionBackLightBlue(), QStringLiteral("Black on light blue")},
        {TdxRoles::captionInkWhite(), TdxRoles::captionBackMaroon(), QStringLiteral("White on maroon")},
        {TdxRoles::captionInkBlack(), TdxRoles::captionBackLightPink(), QStringLiteral("Black on light pink")},
    };
    return all;
}

int CcStyle::speakIdx(const SettingsStore &settings)
{
    const QString code = CaptionSettings::read(settings).speakLanguage;
    const auto &all = speakLanguages();
    // Starts at 1 because a miss and the automatic row give the same answer, 0.
    for (qsizetype i = 1; i < all.size(); ++i)
        if (all[i].code == code)
            return int(i);
    return 0;
}

int CcStyle::fontIdx(const SettingsStore &settings)
{
    const QString family = CaptionSettings::read(settings).font;
    const qsizetype i = fonts().indexOf(family);
    // A family that is not in the list counts as index 1, which captionFamily() treats as no
    // choice.
    return i < 0 ? 1 : int(i);
}

CcColorPair CcStyle::colorPair(const SettingsStore &settings)
{
    const qint64 i = CaptionSettings::read(settings).color;
    // Values out of range go to the nearest pair: with eight pairs, -3 gives the first and 99 the
    // last.
    return colors().at(int(std::clamp<qint64>(i, 0, colors().size() - 1)));
}

int CcStyle::sizeStep(const SettingsStore &settings)
{
    return int(std::clamp(CaptionSettings::read(settings).size, 14, 32));
}

bool CcStyle::faceInstalled(const QString &family)
{
    // Kept for the run: a font installed later is seen after a restart.
    static QHash<QString, bool> known;
    // The hash has no lock, so calls must not run on several threads at once.
    if (const auto it = known.constFind(family); it != known.cend())
        return *it;
    // Qt answers an unknown family with a substitute, so the resolved name is compared with the
    // wanted one; the family list catches a face that resolves under another name.
    const bool installed = QFontInfo(QFont(family, 12)).family().compare(family, Qt::CaseInsensitive) == 0 ||
                           QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    known.insert(family, installed);
    return installed;
}

std::optional<QString> CcStyle::nastaliqFace()
{
    // In order of preference; the first one installed wins.
    for (const char *face : {"Jameel Noori Nastaleeq", "Urdu Typesetting", "Noto Nastaliq Urdu"})
        if (faceInstalled(QString::fromLatin1(face)))
            return QString::fromLatin1(face);
    return std::nullopt;
}

std::optional<QString> CcStyle::captionFamily(const SettingsStore &settings)
{
    const int i = fontIdx(settings);
    // No value leaves the face open, and familyFor() then returns an empty string. A chosen font
    // that is not installed ends up there too.
    if (i == 1 || !faceInstalled(fonts().at(i)))
        return std::nullopt;
    return fonts().at(i);
}

// Counts Arabic, Hebrew, Devanagari and Latin characters by code point range and returns the
// largest group. Characters outside the ranges, such as spaces, ASCII digits or Chinese, count for
// none, and a text with nothing counted is Latin.
CcScript CcStyle::scriptOf(const QString &text)
{
    int a = 0, h = 0, d = 0, l = 0, u = 0;
    for (const char32_t c : text.toUcs4()) {
        if ((c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) || (c >= 0xFB50 && c <= 0xFDFF) ||
            (c >= 0xFE70 && c <= 0xFEFC)) {
            ++a;
            // These letters count as Arabic too, and a single one is enough to turn an Arabic
            // result into Urdu; Urdu text holding none of them is taken for Arabic.
            switch (c) {
            case 0x679:
            case 0x688:
            case 0x691:
            case 0x6BA:
            case 0x6BE:
            case 0x6C1:
            case 0x6C2:
            case 0x6C3:
            case 0x6D2:
            case 0x6D3:
            case 0x6D4:
                ++u;
                break;
            default:
                break;
            }
        } else if (c >= 0x590 && c <= 0x5FF) {
            ++h;
        } else if (c >= 0x900 && c <= 0x97F) {
            ++d;
        } else if ((c >= 0xC0 && c <= 0x24F) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            ++l;
        }
    }
    // The comparisons settle ties in the order Arabic, Hebrew, Devanagari, Latin: two Arabic and
    // two Latin letters give Arabic, two and three give Latin.
    if (a > 0 && a >= l && a >= d && a >= h)
        return u > 0 ? CcScript::Urdu : CcScript::Arabic;
    if (h > 0 && h >= l && h >= d)
        return CcScript::Hebrew;
    if (d > 0 && d >= l)
        return CcScript::Devanagari;
    return CcScript::Latin;
}

// The stored font reaches Latin text through captionFamily(), and Arabic text only when it is
// index 6; the other scripts ignore it. The second value is true for the same scripts as in
// rightToLeft(), so the two must change together. The last two values are the size scale and the
// line factor.
CcLook CcStyle::lookOf(CcScript script, const SettingsStore &settings)
{
    switch (script) {
    case CcScript::Latin:
        return {captionFamily(settings), false, true, 1.0, 1.42};
    case CcScript::Arabic: {
        const QString naskh = fonts().at(6);
        std::optional<QString> face;
        if (fontIdx(settings) == 6 && faceInstalled(naskh))
            face = naskh;
        return {face, true, true, 1.0, 1.6};
    }
    case CcScript::Urdu:
        // The larger scale and line factor go with a nastaliq face alone; without one, Urdu gets
        // the same values as Arabic with no face.
        if (const auto face = nastaliqFace())
            return {face, true, false, 1.22, 2.1};
        return {std::nullopt, true, true, 1.0, 1.6};
    case CcScript::Hebrew:
        return {std::nullopt, true, true, 1.0, 1.42};
    case CcScript::Devanagari:
        return {std::nullopt, false, true, 1.0, 1.55};
    }
    // Reached only by a value outside the enumerators.
    return {};
}

bool CcStyle::rightToLeft(CcScript script)
{
    return script == CcScript::Arabic || script == CcScript::Urdu || script == CcScript::Hebrew;
}

int CcStyle::roundHalfUp(double v)
{
    // Halves go away from zero, which is up for positive sizes: 24.5 gives 25.
    return int(std::round(v));
}

QStringList CcStyle::speakNames()
{
    QStringList out;
    for (const CcLanguage &l : speakLanguages())
        out << l.name;
    return out;
}

QStringList CcStyle::readNames()
{
    QStringList out;
    for (const CcLanguage &l : readLanguages())
        out << l.name;
    return out;
}

QString CcStyle::speakShort() const
{
    const int i = speakIdx();
    if (i <= 0)
        return QStringLiteral("Auto");
    const QString name = speakLanguages().at(i).name;
    // The Urdu row is cut to its English name, while Afrikaans has no separator and is returned
    // whole.
    const qsizetype cut = name.indexOf(QStringLiteral(" - "));
    return cut < 0 ? name : name.left(cut);
}

QString CcStyle::speakName() const
{
    return speakLanguages().at(speakIdx()).name;
}

void CcStyle::setSpeak(int index)
{
    if (index < 0 || index >= speakLanguages().size())
        return;
    // Stores the code and not the index, so rows after the first can be reordered without changing
    // a saved choice.
    m_settings.setValue(CaptionSettings::kSpeakLanguage, speakLanguages().at(index).code);
}

QColor CcStyle::accent() const
{
    // In colors(), black ink goes with light backgrounds only, so the ink alone tells which accent
    // fits.
    return textColor() == TdxRoles::captionInkBlack() ? TdxRoles::captionAccentOnLight()
                                                      : TdxRoles::captionAccentOnDark();
}

QString CcStyle::familyFor(const QString &text) const
{
    return lookOf(scriptOf(text), m_settings).face.value_or(QString());
}

int CcStyle::bodySize(const QString &text) const
{
    // At a text size of 20, Urdu in a nastaliq face gives 1.22 * 20 = 24.4, rounded to 24.
    return roundHalfUp(lookOf(scriptOf(text), m_settings).sizeScale * textSize());
}

int CcStyle::rowHeight(const QString &text) const
{
    const CcLook look = lookOf(scriptOf(text), m_settings);
    // Rounded once from the full product and not from bodySize(): the same Urdu text gives 2.1 *
    // 1.22 * 20 = 51.24, so 51.
    return roundHalfUp(look.lineFactor * look.sizeScale * textSize());
}
