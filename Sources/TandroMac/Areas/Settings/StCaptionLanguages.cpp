/*
 * Holds two fixed tables of language codes and labels and converts between a code, its row and its
 * label. A page shows the label lists and works with row numbers, while speakIndex() and
 * speakCode() translate between a row of the spoken table and its code. A locale tag has to pass
 * through code() first, because the lookup compares codes exactly. Both tables are built at first
 * use and then shared by reference, and in both of them row 0 has an empty code and stands for no
 * particular language.
 */
#include "StCaptionLanguages.h"

StCaptionLanguages::StCaptionLanguages(QObject *parent)
    : QObject(parent)
{
}

// Rows are addressed by position, so the order here is the order the user sees. The automatic
// entry must stay at row 0, because speakIndex() returns 0 when it finds nothing. Rows 1 to 20 are
// placed by hand, and from Afrikaans at row 21 on they run alphabetically by English name.
const QList<StCaptionLanguages::Row> &StCaptionLanguages::speak()
{
    // The lambda runs once, on the first call, so later calls only hand back the finished list.
    static const QList<Row> rows = [] {
        // Each code may appear only once: speakIndex() stops at the first match, so a second row
        // with the same code could never be found again from its code.
        static const char *const table[][2] = {
            {"", "Detect automatically"},
            {"ur", "Urdu - اردو"},
            {"ar", "Arabic - العربية"},
            {"en", "English"},
            {"hi", "Hindi - हिन्दी"},
            {"bn", "Bengali - বাংলা"},
            {"fa", "Persian - فارسی"},
            {"ps", "Pashto - پښتو"},
            {"pa", "Punjabi - ਪੰਜਾਬੀ"},
            {"tr", "Turkish - Türkçe"},
            {"id", "Indonesian - Bahasa Indonesia"},
            {"ms", "Malay - Bahasa Melayu"},
            {"fr", "French - Français"},
            {"es", "Spanish - Español"},
            {"de", "German - Deutsch"},
            {"it", "Italian - Italiano"},
            {"pt", "Portuguese - Português"},
            {"ru", "Russian - Русский"},
            {"zh", "Chinese - 中文"},
            {"ja", "Japanese - 日本語"},
            {"ko", "Korean - 한국어"},
            {"af", "Afrikaans"},
            {"sq", "Albanian - Shqip"},
            {"am", "Amharic - አማርኛ"},
            {"hy", "Armenian - Հայերեն"},
            {"as", "Assamese - অসমীয়া"},
            {"az", "Azerbaijani - Azərbaycanca"},
            {"ba", "Bashkir - Башҡортса"},
            {"eu", "Basque - Euskara"},
            {"be", "Belarusian - Беларуская"},
            {"bs", "Bosnian - Bosanski"},
            {"br", "Breton - Brezhoneg"},
            {"bg", "Bulgarian - Български"},
            {"my", "Burmese - မြန်မာ"},
            {"ca", "Catalan - Català"},
            {"hr", "Croatian - Hrvatski"},
            {"cs", "Czech - Čeština"},
            {"da", "Danish - Dansk"},
            {"nl", "Dutch - Nederlands"},
            {"et", "Estonian - Eesti"},
            {"fo", "Faroese - Føroyskt"},
            {"fi", "Finnish - Suomi"},
            {"gl", "Galician - Galego"},
            {"ka", "Georgian - ქართული"},
            {"el", "Greek - Ελληνικά"},
            {"gu", "Gujarati - ગુજરાતી"},
            {"ht", "Haitian Creole - Kreyòl ayisyen"},
            {"ha", "Hausa"},
            {"haw", "Hawaiian - ʻŌlelo Hawaiʻi"},
            {"he", "Hebrew - עברית"},
            {"hu", "Hungarian - Magyar"},
            {"is", "Icelandic - Íslenska"},
            {"jw", "Javanese - Basa Jawa"},
            {"kn", "Kannada - ಕನ್ನಡ"},
            {"kk", "Kazakh - Қазақша"},
            {"km", "Khmer - ខ្មែរ"},
            {"lo", "Lao - ລາວ"},
            {"la", "Latin - Latina"},
            {"lv", "Latvian - Latviešu"},
            {"ln", "Lingala - Lingála"},
            {"lt", "Lithuanian - Lietuvių"},
            {"lb", "Luxembourgish - Lëtzebuergesch"},
            {"mk", "Macedonian - Македонски"},
            {"mg", "Malagasy"},
            {"ml", "Malayalam - മലയാളം"},
            {"mt", "Maltese - Malti"},
            {"mi", "Maori - Te Reo Māori"},
            {"mr", "Marathi - मराठी"},
            {"mn", "Mongolian - Монгол"},
            {"ne", "Nepali - नेपाली"},
            {"no", "Norwegian - Norsk"},
            {"nn", "Norwegian Nynorsk - Nynorsk"},
            {"oc", "Occitan"},
            {"pl", "Polish - Polski"},
            {"ro", "Romanian - Română"},
            {"sa", "Sanskrit - संस्कृतम्"},
            {"sr", "Serbian - Српски"},
            {"sn", "Shona - ChiShona"},
            {"sd", "Sindhi - سنڌي"},
            {"si", "Sinhala - සිංහල"},
            {"sk", "Slovak - Slovenčina"},
            {"sl", "Slovenian - Slovenščina"},
            {"so", "Somali - Soomaali"},
            {"su", "Sundanese - Basa Sunda"},
            {"sw", "Swahili - Kiswahili"},
            {"sv", "Swedish - Svenska"},
            {"tl", "Tagalog (Filipino)"},
            {"tg", "Tajik - Тоҷикӣ"},
            {"ta", "Tamil - தமிழ்"},
            {"tt", "Tatar - Татарча"},
            {"te", "Telugu - తెలుగు"},
            {"th", "Thai - ไทย"},
            {"bo", "Tibetan - བོད་ཡིག"},
            {"tk", "Turkmen - Türkmençe"},
            {"uk", "Ukrainian - Українська"},
            {"uz", "Uzbek - Oʻzbekcha"},
            {"vi", "Vietnamese - Tiếng Việt"},
            {"cy", "Welsh - Cymraeg"},
            {"yi", "Yiddish - ייִדיש"},
            {"yo", "Yoruba - Yorùbá"},
        };
        // The labels mix many scripts, so the bytes are decoded as UTF-8; reading them as Latin-1
        // would garble the non-English names.
        QList<Row> out;
        for (const auto &r : table)
            out.append({QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
        return out;
    }();
    return rows;
}

// A separate, shorter table with its own numbering: Arabic is row 1 here but row 2 in speak(), so
// a row of one table must not be used in the other.
const QList<StCaptionLanguages::Row> &StCaptionLanguages::read()
{
    static const QList<Row> rows = {
        {QString(), QStringLiteral("As spoken")},          {QStringLiteral("ar"), QStringLiteral("Arabic")},
        {QStringLiteral("en"), QStringLiteral("English")}, {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("it"), QStringLiteral("Italian")}, {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("de"), QStringLiteral("German")},  {QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("tr"), QStringLiteral("Turkish")}, {QStringLiteral("ur"), QStringLiteral("Urdu")},
    };
    return rows;
}

// Keeps the order of speak(), so a position in this list can go straight to speakCode().
QStringList StCaptionLanguages::speakLabels()
{
    QStringList out;
    for (const Row &r : speak())
        out.append(r.second);
    return out;
}

QStringList StCaptionLanguages::readLabels()
{
    QStringList out;
    for (const Row &r : read())
        out.append(r.second);
    return out;
}

// Cuts at the first hyphen or underscore, whichever comes first. A tag with neither comes back
// whole in lower case, so "HAW" gives "haw", and an empty tag stays empty.
QString StCaptionLanguages::code(const QString &tag)
{
    // QString lowers case without regard to the system locale, so "ID" becomes "id" on a Turkish
    // system too.
    const QString lower = tag.toLower();
    for (qsizetype i = 0; i < lower.size(); ++i)
        if (lower.at(i) == u'-' || lower.at(i) == u'_')
            return lower.left(i);
    return lower;
}

// A linear search that is case-sensitive: "en" gives 3, while "EN" or "en-US" gives 0 unless
// code() has reduced it first.
int StCaptionLanguages::speakIndex(const QString &code)
{
    const QList<Row> &rows = speak();
    // Starts at 1 because row 0 is also the fallback; an empty code therefore reaches the return
    // below and still gets row 0.
    for (int i = 1; i < rows.size(); ++i)
        if (rows.at(i).first == code)
            return i;
    return 0;
}

// The reverse of speakIndex(): row 3 gives "en". Row 0 and a row outside the table, such as -1,
// both give an empty code, which speakIndex() turns back into 0.
QString StCaptionLanguages::speakCode(int row)
{
    return row >= 0 && row < speak().size() ? speak().at(row).first : QString();
}
