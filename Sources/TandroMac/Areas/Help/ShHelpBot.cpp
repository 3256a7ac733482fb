/*
 * Answers a typed question from a fixed table of intents, without the network. On first use Engine
 * turns the table into an index of weighted keywords, phrases and a vocabulary; after that it is
 * only read. A question runs through queryTokens, which corrects words towards that vocabulary,
 * then scoreAll, which ranks the intents, then winner, which accepts the top one or none. Table
 * text and questions share canonTokens, so both sides end up in the same canonical form.
 * aboutOwnData stands apart and uses its own word lists on the raw question.
 */
#include "ShHelpBot.h"

#include "ShHelpBotData.h"

#include <QHash>
#include <QRegularExpression>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One trigger phrase in two forms: words has the stop words removed, full keeps them. Each is
// compared with the matching form in Query, so the two must be built the same way.
struct Phrase
{
    QStringList words;
    QStringList full;
};

// def keeps the table row as it came, and build reads the answer's fields from it by position.
// keys holds each canonical keyword once.
struct Intent
{
    QStringList def;
    QList<std::pair<QString, float>> keys;
    QList<Phrase> phrases;
    QStringList ctx;
};

struct Query
{
    QStringList full;
    QStringList words;
};

// idx points into Engine::intents. raw is the open-ended score used for ranking, conf the 0 to 1
// value used for acceptance and shown as the answer's score.
struct Scored
{
    qsizetype idx = 0;
    float raw = 0;
    float conf = 0;
};

// Matched after normalise, hence lower case and no apostrophes; "s" and "t" are listed because
// "it's" and "can't" break into two words there. Repeated entries do no harm, as Engine loads the
// list into a set.
const QStringList kStop = {u"a"_s, u"an"_s, u"the"_s, u"i"_s, u"me"_s, u"my"_s, u"mine"_s, u"we"_s, u"our"_s, u"is"_s, u"am"_s, u"are"_s, u"was"_s, u"were"_s, u"be"_s, u"been"_s, u"it"_s, u"its"_s, u"this"_s, u"that"_s, u"to"_s, u"of"_s, u"in"_s, u"on"_s, u"at"_s, u"for"_s, u"from"_s, u"by"_s, u"and"_s, u"or"_s, u"so"_s, u"if"_s, u"how"_s, u"do"_s, u"does"_s, u"did"_s, u"can"_s, u"could"_s, u"should"_s, u"would"_s, u"will"_s, u"please"_s, u"pls"_s, u"plz"_s, u"want"_s, u"wanna"_s, u"like"_s, u"need"_s, u"get"_s, u"got"_s, u"some"_s, u"any"_s, u"there"_s, u"here"_s, u"with"_s, u"into"_s, u"about"_s, u"up"_s, u"just"_s, u"also"_s, u"then"_s, u"what"_s, u"which"_s, u"when"_s, u"why"_s, u"where"_s, u"who"_s, u"you"_s, u"your"_s, u"u"_s, u"ur"_s, u"im"_s, u"ive"_s, u"have"_s, u"has"_s, u"had"_s, u"tell"_s, u"way"_s, u"use"_s, u"using"_s, u"make"_s, u"know"_s, u"help"_s, u"s"_s, u"t"_s, u"kaise"_s, u"kese"_s, u"kaisay"_s, u"kesay"_s, u"kaisy"_s, u"kya"_s, u"kia"_s, u"kyun"_s, u"kyu"_s, u"hai"_s, u"hain"_s, u"he"_s, u"hy"_s, u"ho"_s, u"hota"_s, u"hoti"_s, u"hote"_s, u"raha"_s, u"rahi"_s, u"rahe"_s, u"rha"_s, u"rhi"_s, u"mera"_s, u"meri"_s, u"mere"_s, u"mujhe"_s, u"muje"_s, u"mujhy"_s, u"main"_s, u"mai"_s, u"mein"_s, u"ka"_s, u"ki"_s, u"ke"_s, u"ko"_s, u"se"_s, u"sy"_s, u"par"_s, u"pe"_s, u"aur"_s, u"ya"_s, u"bhi"_s, u"karna"_s, u"karni"_s, u"karen"_s, u"karein"_s, u"karo"_s, u"karte"_s, u"karun"_s, u"karoon"_s, u"kar"_s, u"krna"_s, u"kru"_s, u"krun"_s, u"kahan"_s, u"kidhar"_s, u"kab"_s, u"koi"_s, u"ap"_s, u"aap"_s, u"apna"_s, u"apni"_s, u"apne"_s, u"gaya"_s, u"gayi"_s, u"gya"_s, u"gyi"_s, u"hua"_s, u"hui"_s, u"tha"_s, u"thi"_s, u"aa"_s, u"ata"_s, u"aati"_s, u"aata"_s, u"aya"_s, u"ayi"_s, u"wala"_s, u"wali"_s, u"liye"_s, u"lie"_s, u"sakta"_s, u"sakti"_s, u"sakte"_s, u"chahiye"_s, u"chahta"_s, u"chahti"_s, u"ab"_s, u"abhi"_s, u"bata"_s, u"batao"_s, u"btao"_s, u"bataen"_s, u"batayen"_s, u"jab"_s, u"to"_s, u"toh"_s, u"yeh"_s, u"ye"_s, u"wo"_s, u"woh"_s, u"kuch"_s, u"hum"_s, u"ham"_s, u"lagta"_s, u"hoga"_s, u"hogi"_s, u"de"_s, u"do"_s, u"dein"_s, u"den"_s, u"lo"_s, u"le"_s, u"lena"_s, u"dena"_s, u"oh"_s, u"um"_s, u"hmm"_s, u"sir"_s, u"madam"_s, u"bhai"_s, u"yaar"_s, u"jee"_s, u"ji"_s, u"g"_s};

QByteArray normalise(const QString &text)
{
    // The buffer starts and ends with a space, so a join pattern written with spaces around it
    // matches whole words at either end of the text too. "Can't hear!" becomes " can t hear ".
    // Anything outside ASCII letters and digits acts as a separator.
    QByteArray out(" ");
    const QList<uint> scalars = text.toUcs4();
    for (const uint c : scalars) {
        if (c >= 'A' && c <= 'Z') {
            out.append(char(c - 'A' + 'a'));
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out.append(char(c));
        } else if (c == 0x27 || c == 0x2018 || c == 0x2019) {
            out.append(' ');
        } else if (!out.endsWith(' ')) {
            out.append(' ');
        }
    }
    if (!out.endsWith(' '))
        out.append(' ');
    return out;
}

QStringList splitWords(const QByteArray &buffer)
{
    QStringList out;
    for (const QByteArray &w : buffer.split(' ')) {
        if (!w.isEmpty())
            out << QString::fromLatin1(w);
    }
    return out;
}

QStringList split(const QString &text, QChar sep)
{
    return text.split(sep, Qt::SkipEmptyParts);
}

void applyJoin(QByteArray &buf, const QByteArray &from, const QByteArray &to)
{
    // Another pass catches matches that earlier replacements created behind the search position;
    // the cap of four keeps a chain of them bounded.
    for (int pass = 0; pass < 4; ++pass) {
        qsizetype at = buf.indexOf(from, 0);
        if (at < 0)
            return;
        while (at >= 0) {
            buf.replace(at, from.size(), to);
            // Resumes on the last character of the replacement, so its closing space can open the
            // next match. With " log in " joined to " login ", the text " log in log in " becomes
            // " login login " in one pass.
            at = buf.indexOf(from, at + to.size() - 1);
        }
    }
}

struct Engine
{
    QList<std::pair<QByteArray, QByteArray>> joins;
    QHash<QString, QString> syn;
    QSet<QString> stop;
    QSet<QString> vocab;
    QStringList fuzzVocab;
    QHash<QString, float> idf;
    QList<Intent> intents;

    QStringList canonTokens(const QString &text, bool keepStop) const
    {
        QByteArray buf = normalise(text);
        // Joins run in table order, so a later one can build on the result of an earlier one. They
        // also run before the stop word test, which lets a join use words such as "in" that would
        // otherwise be dropped.
        for (const auto &[from, to] : joins)
            applyJoin(buf, from, to);
        QStringList out;
        for (const QString &w : splitWords(buf)) {
            if (!keepStop && stop.contains(w))
                continue;
            out << syn.value(w, w);
        }
        return out;
    }

    // The order matters: joins, synonyms and stop words have to be loaded before the intents,
    // because canonTokens uses all three on the keywords and phrases.
    Engine()
    {
        for (const QStringList &j : ShHelpBotData::joins()) {
            if (j.size() == 2)
                joins.append({j.at(0).toUtf8(), j.at(1).toUtf8()});
        }
        for (const QStringList &s : ShHelpBotData::synonyms()) {
            if (s.size() == 2)
                syn.insert(s.at(0), s.at(1));
        }
        stop = QSet<QString>(kStop.begin(), kStop.end());
        QHash<QString, int> df;
        for (const QStringList &def : ShHelpBotData::intents()) {
            // Other code reads fields 0 to 9 by index without checking, so a row of any other
            // length is left out here.
            if (def.size() != 10)
                continue;
            Intent in;
            in.def = def;
            for (const QString &piece : split(def.at(2), u' ')) {
                const qsizetype colon = piece.indexOf(u':');
                // A keyword may carry a weight after a colon: "record:2" weighs 2, while "record"
                // or an unreadable number weighs 1. The C locale keeps the decimal point
                // independent of the user's region.
                float weight = 1.0F;
                if (colon >= 0) {
                    bool ok = false;
                    const float w = QLocale::c().toFloat(piece.mid(colon + 1), &ok);
                    if (ok)
                        weight = w;
                }
                const QStringList t = canonTokens(colon >= 0 ? piece.left(colon) : piece, true);
                // A keyword has to end up as exactly one token that is not a stop word, since
                // scoring looks up single content words.
                if (t.size() != 1 || stop.contains(t.at(0)))
                    continue;
                // Two keywords can share a canonical form through synonyms. They are merged under
                // the larger weight, so one word in the question does not score twice.
                auto found = std::find_if(in.keys.begin(), in.keys.end(), [&](const auto &k) { return k.first == t.at(0); });
                if (found != in.keys.end())
                    found->second = std::max(found->second, weight);
                else
                    in.keys.append({t.at(0), weight});
            }
            for (const QString &piece : split(def.at(3), u'|')) {
                Phrase p{canonTokens(piece, false), canonTokens(piece, true)};
                // A phrase made only of stop words is kept with an empty words list; it can then
                // match through full alone.
                if (!p.full.isEmpty())
                    in.phrases.append(p);
            }
            in.ctx = split(def.at(1), u' ');
            QSet<QString> own;
            for (const auto &k : in.keys) {
                vocab.insert(k.first);
                own.insert(k.first);
            }
            for (const Phrase &p : in.phrases) {
                for (const QString &w : p.words)
                    vocab.insert(w);
            }
            // Counts the intents that list a word as a keyword. Phrase words enter the vocabulary
            // but not this count.
            for (const QString &w : own)
                df[w] += 1;
            intents.append(in);
        }
        const float n = float(intents.size());
        // Rare keywords weigh more. With 50 intents, a word in one of them gets ln(51), about
        // 3.93, and a word in 25 gets ln(3), about 1.10. The added 1 keeps the value above zero
        // even for a word in every intent.
        for (auto it = df.cbegin(); it != df.cend(); ++it)
            idf.insert(it.key(), float(std::log(double(n / float(it.value()) + 1.0F))));
        for (const QString &w : vocab) {
            if (w.size() >= 4)
                fuzzVocab << w;
        }
        // Set iteration order can differ between runs. Sorting makes a tie between equally close
        // corrections fall to the same word each time.
        std::sort(fuzzVocab.begin(), fuzzVocab.end(), [](const QString &a, const QString &b) { return a.toLatin1() < b.toLatin1(); });
    }
};

const Engine &engine()
{
    // Built by the first caller; the language makes that initialisation thread-safe, and the const
    // object is shared afterwards.
    static const Engine e;
    return e;
}

Query queryTokens(const Engine &e, const QString &question)
{
    Query q;
    for (QString t : e.canonTokens(question, true)) {
        // Stop words skip correction, or a short common word could be bent into a keyword. They
        // stay in full for phrase matching and are left out of words.
        if (e.stop.contains(t)) {
            q.full << t;
            continue;
        }
        if (!e.vocab.contains(t)) {
            const qsizetype n = t.size();
            QString found;
            // The first stem found in the vocabulary wins. A stem goes through the synonyms before
            // the lookup, because the vocabulary holds canonical forms.
            auto tryStem = [&](qsizetype k) {
                if (!found.isEmpty() || k <= 0)
                    return;
                const QString cut = e.syn.value(t.left(k), t.left(k));
                if (e.vocab.contains(cut))
                    found = cut;
            };
            if (n > 4) {
                if (t.endsWith(u's'))
                    tryStem(n - 1);
                // Five-letter words are skipped because cutting "ing" would leave two letters, as
                // in "bring".
                if (n != 5 && t.endsWith(u"ing"_s))
                    tryStem(n - 3);
                // Both letters are cut first, then only the "d": "recorded" can reach "record" at
                // once, while "muted" gives "mut" and then "mute".
                if (t.endsWith(u"ed"_s))
                    tryStem(n - 2);
                if (t.endsWith(u"ed"_s))
                    tryStem(n - 1);
            }
            if (found.isEmpty() && n >= 4) {
                // Words of four to six letters may differ by one edit, longer ones by two. Shorter
                // words are not corrected, since one edit there easily makes a different word.
                const int maxDist = n < 7 ? 1 : 2;
                int best = maxDist + 1;
                const QByteArray tb = t.toLatin1();
                for (const QString &v : e.fuzzVocab) {
                    const QByteArray vb = v.toLatin1();
                    const int d = ShHelpBot::editDistance(tb, vb, maxDist);
                    // The first letter has to agree, except for a single edit in a word of eight
                    // letters or more: "nicrophone" may become "microphone". The strict comparison
                    // keeps the earliest candidate on a tie.
                    if (d <= maxDist && d < best && (tb.at(0) == vb.at(0) || (d == 1 && n > 7))) {
                        found = e.syn.value(v, v);
                        best = d;
                    }
                }
            }
            if (!found.isEmpty())
                t = found;
        }
        // A word that found no correction stays as typed. It matches no keyword but still counts
        // in the question's length, which lowers coverage.
        q.full << t;
        if (!e.stop.contains(t))
            q.words << t;
    }
    return q;
}

bool containsRun(const QStringList &hay, const QStringList &needle)
{
    // An empty needle has to be refused here, as the comparison below would report it as found.
    if (needle.isEmpty() || needle.size() > hay.size())
        return false;
    for (qsizetype i = 0; i + needle.size() <= hay.size(); ++i) {
        if (std::equal(needle.begin(), needle.end(), hay.begin() + i))
            return true;
    }
    return false;
}

QList<Scored> scoreAll(const Engine &e, const Query &q, const QString &context)
{
    QList<Scored> out;
    if (q.full.isEmpty())
        return out;
    // A set, so repeating a word in the question raises neither the score nor the word count.
    const QSet<QString> qset(q.words.begin(), q.words.end());
    const qsizetype qn = qset.size();
    for (qsizetype idx = 0; idx < e.intents.size(); ++idx) {
        const Intent &in = e.intents.at(idx);
        QSet<QString> matched;
        float sum = 0;
        for (const auto &[key, weight] : in.keys) {
            if (qset.contains(key)) {
                sum += weight * e.idf.value(key, 1.0F);
                matched.insert(key);
            }
        }
        float best = 0;
        for (const Phrase &p : in.phrases) {
            float o = 0;
            const qsizetype n = p.words.size();
            // A run of content words scores 2.7 for one word, 5.9 for two and 8.1 for three. The
            // run with stop words kept scores 4.7 for two and 6.3 for three, and the better of the
            // two counts.
            if (n >= 1 && containsRun(q.words, p.words))
                o = float(n) * 2.2F + (n == 1 ? 0.5F : 1.5F);
            const qsizetype u = p.full.size();
            if (u >= 2 && containsRun(q.full, p.full))
                o = std::max(o, float(u) * 1.6F + 1.5F);
            if (o > 0) {
                for (const QString &w : p.words)
                    matched.insert(w);
                best = std::max(best, o);
            }
        }
        // Only the best phrase adds to the sum, so an intent listing many similar phrases gains
        // nothing from their number. The words of every matching phrase still count towards
        // coverage.
        sum += best;
        if (sum <= 0)
            continue;
        // Applied after the zero check: context can lift an intent the question already touched,
        // but cannot bring one up by itself.
        if (!context.isEmpty() && in.ctx.contains(context))
            sum *= 1.2F;
        float coverage = 0;
        // A question of nothing but stop words has no content words to divide by, so a phrase
        // match counts as full coverage.
        if (qn == 0) {
            coverage = best > 0 ? 1.0F : 0.0F;
        } else {
            qsizetype hit = 0;
            for (const QString &w : qset)
                hit += matched.contains(w) ? 1 : 0;
            coverage = float(hit) / float(qn);
        }
        // The score's share levels off at 0.55 and coverage adds up to 0.45. A sum of 5 with half
        // the words matched gives 0.632 * 0.55 + 0.225, about 0.57.
        float conf = float(1.0 - std::exp(double(sum) / -5.0)) * 0.55F + coverage * 0.45F;
        // A strong phrase holds confidence at 0.7 or above even in a long, wordy question. Two
        // content words score 5.9 and just miss this; three words in either form reach it.
        if (best >= 6 && conf <= 0.7F)
            conf = 0.7F;
        conf = std::min(conf, 1.0F);
        out.append({idx, sum, conf});
    }
    // Ranked by raw score, not confidence; intents with equal scores keep their table order.
    std::stable_sort(out.begin(), out.end(), [](const Scored &a, const Scored &b) { return a.raw > b.raw; });
    return out;
}

ShHelpAnswer build(const QStringList &def, const QString &context, float conf)
{
    ShHelpAnswer a;
    a.title = def.at(4);
    a.body = def.at(5);
    a.steps = split(def.at(6), u'\n');
    a.actionId = def.at(7);
    a.actionLabel = def.at(8);
    a.followUps = split(def.at(9), u'|').mid(0, 3);
    a.score = conf;
    const bool signedOut = context == u"signin"_s;
    // Drops a button that does not fit the session: settings, scheduling and new meetings when
    // signed out, signing in and password reset otherwise. The answer's text stays.
    const bool needsSignIn = a.actionId.startsWith(u"settings:"_s) || a.actionId == u"schedule"_s || a.actionId == u"newmeeting"_s;
    const bool needsSignOut = a.actionId == u"signin"_s || a.actionId == u"forgot"_s;
    if ((signedOut && needsSignIn) || (!signedOut && needsSignOut)) {
        a.actionId.clear();
        a.actionLabel.clear();
    }
    return a;
}

std::optional<Scored> winner(const QList<Scored> &ranked)
{
    // Both limits are needed. A one-word question hitting a weak keyword with a sum of 1 has full
    // coverage and a confidence near 0.55, yet fails on raw score. Only the top entry is tried.
    if (!ranked.isEmpty() && ranked.first().conf >= 0.34F && ranked.first().raw >= 1.5F)
        return ranked.first();
    return std::nullopt;
}

} // namespace

// Counts insertions, deletions, substitutions and swaps of neighbouring characters, one each, so
// "teh" is 1 away from "the". A result above max means only "too far" and is not necessarily the
// true distance.
int ShHelpBot::editDistance(const QByteArray &a, const QByteArray &b, int max)
{
    const qsizetype la = a.size();
    const qsizetype lb = b.size();
    // The lengths alone already require at least this many edits.
    if (std::abs(la - lb) > max)
        return max + 1;
    QList<QList<int>> d(la + 1, QList<int>(lb + 1, 0));
    for (qsizetype j = 0; j <= lb; ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= la; ++i) {
        d[i][0] = int(i);
        int rowMin = max + 1;
        for (qsizetype j = 1; j <= lb; ++j) {
            int v = std::min({d[i - 1][j - 1] + (a.at(i - 1) != b.at(j - 1) ? 1 : 0), d[i][j - 1] + 1, d[i - 1][j] + 1});
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                v = std::min(v, d[i - 2][j - 2] + 1);
            d[i][j] = v;
            rowMin = std::min(rowMin, v);
        }
        // Once a whole row is above max, later rows cannot come back under it. An empty b never
        // enters the inner loop, so its untouched rowMin must not trigger this exit.
        if (lb > 0 && rowMin > max)
            return max + 1;
    }
    return d[la][lb];
}

QStringList ShHelpBot::tokens(const QString &question)
{
    return queryTokens(engine(), question).full;
}

QString ShHelpBot::intentFor(const QString &question, const QString &context)
{
    const Engine &e = engine();
    const auto best = winner(scoreAll(e, queryTokens(e, question), context));
    return best ? e.intents.at(best->idx).def.at(0) : QString();
}

bool ShHelpBot::aboutOwnData(const QString &question)
{
    static const QRegularExpression split(u"[^\\p{L}\\p{N}']+"_s);
    QStringList words = question.toLower().split(split, Qt::SkipEmptyParts);
    // Apostrophes survive the split and are removed afterwards, so "can't" and "today's" match the
    // listed "cant" and "todays".
    for (QString &w : words)
        w.remove(u'\'');
    const auto any = [&words](std::initializer_list<const char16_t *> set) {
        return std::any_of(set.begin(), set.end(), [&words](const char16_t *w) { return words.contains(QStringView(w)); });
    };
    // How to do something, or a trouble with it, is the table's; so is a question that names none
    // of the user's things.
    if (words.isEmpty() || any({u"how", u"kaise", u"kese", u"cant", u"cannot", u"not", u"nahi", u"problem",
                                u"error", u"wrong", u"forgot", u"help"}))
        return false;
    if (words.size() > 1 && (words.first() == u"can"_s || words.first() == u"could"_s || words.first() == u"where"_s) &&
        words.at(1) == u"i"_s)
        return false;
    // An order ("schedule a class for tomorrow") is for the table's action.
    static const QStringList orders = {u"schedule"_s, u"start"_s, u"join"_s, u"create"_s, u"add"_s, u"make"_s,
                                       u"record"_s, u"invite"_s, u"edit"_s, u"delete"_s, u"cancel"_s, u"open"_s};
    // Only the first word makes an order: "schedule a class" stops here, while "my schedule today"
    // goes on and counts as the user's own.
    if (orders.contains(words.first()))
        return false;
    const bool thing = any({u"agenda", u"meeting", u"meetings", u"class", u"classes", u"lesson", u"lessons",
                            u"lecture", u"lectures", u"task", u"tasks", u"todo", u"todos", u"homework",
                            u"assignment", u"assignments", u"schedule", u"timetable", u"calendar"});
    const bool own = any({u"my", u"mine", u"meri", u"mera", u"mere", u"next", u"today", u"todays", u"tonight",
                          u"tomorrow", u"tomorrows", u"upcoming", u"due", u"pending", u"left", u"kab", u"aaj"}) ||
                     question.toLower().contains(u"do i have"_s) || question.toLower().contains(u"have i got"_s);
    return thing && own;
}

ShHelpAnswer ShHelpBot::ask(const QString &question, const QString &context)
{
    const Engine &e = engine();
    const QList<Scored> ranked = scoreAll(e, queryTokens(e, question), context);
    if (const auto best = winner(ranked))
        return build(e.intents.at(best->idx).def, context, best->conf);
    // score stays 0 for this fallback, and that is how ShHelpChat::ask tells it from a table
    // answer, since its title and body are filled in.
    ShHelpAnswer a;
    a.title = u"Sorry, I didn't quite get that"_s;
    a.body = u"I'm the Tandro Assistant and I know the basics of Tandro. Try asking in a few words, pick one of these, or contact support."_s;
    a.actionId = u"support"_s;
    a.actionLabel = u"Contact support"_s;
    static const QStringList skipped = {u"hello"_s, u"thanks"_s, u"capabilities"_s};
    for (const Scored &s : ranked) {
        // The list is sorted by raw score, so the first entry below 1 ends the search for near
        // misses.
        if (s.raw < 1 || a.followUps.size() >= 3)
            break;
        const QStringList &def = e.intents.at(s.idx).def;
        if (!skipped.contains(def.at(0)) && !a.followUps.contains(def.at(4)))
            a.followUps << def.at(4);
    }
    // Fills what the near misses left open, up to three in total.
    for (const QString &s : suggestions(context)) {
        if (a.followUps.size() >= 3)
            break;
        if (!a.followUps.contains(s))
            a.followUps << s;
    }
    return a;
}

QStringList ShHelpBot::suggestions(const QString &context)
{
    if (context == u"meeting"_s)
        return {u"Nobody can hear me"_s, u"I can't hear anything"_s, u"How do I share my screen?"_s,
                u"How do I mute everyone?"_s, u"How do I turn on the waiting room?"_s, u"How do I record this class?"_s};
    if (context == u"home"_s)
        return {u"How do I start a meeting?"_s, u"How do I schedule a class?"_s, u"Where are my recordings?"_s,
                u"My microphone isn't working"_s, u"How do I change my background?"_s};
    return {u"How do I sign in?"_s, u"I forgot my password"_s, u"How do I join a meeting?"_s,
            u"How do I create an account?"_s, u"Can I sign in with Google?"_s, u"How do I contact support?"_s};
}
