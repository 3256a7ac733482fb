/*
 * Holds the form that schedules a new meeting or edits an existing one, and sends it to the
 * service. Start and end are kept as calendar parts plus a minute of the day, read in the zone
 * that the dependencies give, and turned into real instants only to compare, shift or send them.
 * Moving the start carries the end along, while picking an end leaves the start alone. save()
 * checks the form and locks it, send() makes the requests, and the answer ends in finish(), which
 * closes the form, or failed(), which unlocks it.
 */
#include "PgScheduleModel.h"
#include "PgDate.h"

#include "AppState.h"
#include "PgApi.h"
#include "PgWebSettings.h"
#include "ShDates.h"
#include "ShText.h"

#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>

namespace {

const QString kPost = QStringLiteral("POST");
const QString kPatch = QStringLiteral("PATCH");
const QString kSchedulePath = QStringLiteral("/meetings/schedule");

// Spaces, tabs, carriage returns and line feeds at both ends.
QString trimmed(const QString &text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype a = 0;
    qsizetype b = text.size();
    while (a < b && blank(text[a]))
        ++a;
    while (b > a && blank(text[b - 1]))
        --b;
    return text.mid(a, b - a);
}

QString meetingPath(const QString &id)
{
    // Encoded so that a slash or question mark in the id cannot change the path.
    return QStringLiteral("/meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString successHint(int created)
{
    return created < 2 ? QStringLiteral("Meeting scheduled.") : QString::number(created) + QStringLiteral(" weekly meetings scheduled.");
}

// By this time the meeting's own change has gone through, so a failure here speaks of the passcode
// alone.
QString passcodeHint(const PgEnv &answer)
{
    return answer.ok ? QStringLiteral("Meeting updated.")
                     : QStringLiteral("The meeting was saved, but the passcode was not changed: ") +
                           PgApi::errorMessage(answer.text(), QStringLiteral("please try again."));
}

} // namespace

// ---- Local times

QDateTime PgSdWhen::epoch(int y, int m, int d, int min, const QTimeZone &zone)
{
    // Days are counted from the first of the month, so callers may pass one past its end: January
    // 32 becomes February 1. The month itself must be 1 to 12, or the current time is returned.
    const QDate first(y, m, 1);
    if (!first.isValid())
        return QDateTime::currentDateTime();
    const QDate day = first.addDays(d - 1);
    const QDateTime when(day, QTime(min / 60, min % 60), zone);
    return when.isValid() ? when : QDateTime::currentDateTime();
}

PgSdWhen::Parts PgSdWhen::split(const QDateTime &when, const QTimeZone &zone)
{
    const QDateTime local = when.toTimeZone(zone);
    return {local.date().year(), local.date().month(), local.date().day(),
            local.time().hour() * 60 + local.time().minute()};
}

int PgSdWhen::duration(const QTimeZone &zone) const
{
    // Real elapsed time, not the difference of the clock readings: from 01:30 to 03:30 over a
    // skipped hour is 60 minutes. It is negative when the end comes first.
    const qint64 secs = epoch(sy, sm, sd, sMin, zone).secsTo(epoch(ey, em, ed, eMin, zone));
    return int(secs / 60);
}

QString PgSdWhen::isoUtcFromLocal(int y, int m, int d, int min, const QTimeZone &zone)
{
    // The UTC date can differ from the local one: 00:30 in a zone two hours ahead becomes 22:30 on
    // the day before.
    const QDateTime utc = epoch(y, m, d, min, zone).toUTC();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:00.000Z", utc.date().year(), utc.date().month(),
                             utc.date().day(), utc.time().hour(), utc.time().minute());
}

QString PgSdWhen::randomPasscode()
{
    // Kept as text so that leading zeros survive.
    QString out;
    for (int i = 0; i < 6; ++i)
        out.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return out;
}

// ---- The model

namespace {
PgScheduleModel::ChangeTarget &changeTarget()
{
    // One target for all models, made on first use; until one is set, announceChange() does
    // nothing.
    static PgScheduleModel::ChangeTarget target;
    return target;
}
} // namespace

void PgScheduleModel::setChangeTarget(ChangeTarget target)
{
    changeTarget() = std::move(target);
}

PgScheduleModel::Live::Live(const AppState &app, const PgWebSettings &web)
    : m_app(app)
    , m_web(web)
{
}

QDateTime PgScheduleModel::Live::now() const
{
    return QDateTime::currentDateTime();
}

QTimeZone PgScheduleModel::Live::zone() const
{
    return QTimeZone::systemTimeZone();
}

QString PgScheduleModel::Live::userName() const
{
    const std::optional<TdxUser> &user = m_app.user();
    return user ? user->name : QString();
}

bool PgScheduleModel::Live::passcodeRule() const
{
    return m_web.value(QStringLiteral("meeting.passcode"), true);
}

void PgScheduleModel::Live::announceChange(const QString &hint, bool error)
{
    if (changeTarget())
        changeTarget()(hint, error);
}

// An edit fills the form from the meeting and ignores `date`; otherwise the form gets the next
// half hour, a topic from the user's name and, if the rule asks for it, a passcode.
PgScheduleModel::PgScheduleModel(Deps &deps, const std::optional<PgScheduleEdit> &edit,
                                 const std::optional<QDateTime> &date, QObject *parent)
    : QObject(parent)
    , m_deps(deps)
{
    const QTimeZone zone = m_deps.zone();
    int y = 0, m = 0, d = 0, startMin = 0, dur = 30;
    if (edit) {
        const PgSdWhen::Parts start = PgSdWhen::split(edit->start, zone);
        y = start.y;
        m = start.m;
        d = start.d;
        startMin = start.min;
        m_topic = edit->topic;
        m_passcode = edit->passcode;
        // Held to the range save() accepts, so a 10 minute meeting opens as 15 and a 5 hour one as
        // 240.
        dur = int(std::clamp<qint64>(edit->start.secsTo(edit->end) / 60, 15, 240));
        m_editId = edit->meetingId;
        // Kept unchanged beside the editable passcode, so planFor() can tell whether it was
        // changed.
        m_oldPass = edit->passcode;
        m_editStart = edit->start;
        m_showPass = !edit->passcode.isEmpty();
    } else {
        const PgSdWhen::Parts now = PgSdWhen::split(m_deps.now(), zone);
        const PgSdWhen::Parts day = date ? PgSdWhen::split(*date, zone) : now;
        y = day.y;
        m = day.m;
        d = day.d;
        // Always moves on to the next half hour: 10:10 is minute 610 and gives 630, while exactly
        // 10:30 gives 11:00.
        startMin = (now.min / 30) * 30 + 30;
        // From 23:30 on the sum reaches 1440, which is not a minute of the day, so it wraps to 0.
        if (startMin >= 1440) {
            startMin -= 1440;
            if (!date) {
                // Noon is used when only the day matters, well away from clock changes around
                // midnight. The day after the 31st rolls into the next month.
                const PgSdWhen::Parts next = PgSdWhen::split(PgSdWhen::epoch(y, m, d + 1, 720, zone), zone);
                y = next.y;
                m = next.m;
                d = next.d;
            }
        }
        const QString name = m_deps.userName();
        m_topic = name.isEmpty() ? QString() : name + QStringLiteral("'s Tandro Meeting");
        m_passcode = m_deps.passcodeRule() ? PgSdWhen::randomPasscode() : QString();
    }
    m_when.sy = y;
    m_when.sm = m;
    m_when.sd = d;
    m_when.sMin = startMin;
    setEnd(PgSdWhen::epoch(y, m, d, startMin, zone).addSecs(qint64(dur) * 60));
}

// Splits the end into its own date, so it may fall on the next day: 23:30 plus 30 minutes is
// stored as minute 0 of the day after. The start must already be in place, as both signals go out
// from here.
void PgScheduleModel::setEnd(const QDateTime &end)
{
    const PgSdWhen::Parts e = PgSdWhen::split(end, m_deps.zone());
    m_when.ey = e.y;
    m_when.em = e.m;
    m_when.ed = e.d;
    m_when.eMin = e.min;
    // Called after the start moved, and the end moves with it.
    emit startChanged();
    emit endChanged();
}

void PgScheduleModel::setTopic(const QString &topic)
{
    const QString cut = ShText::firstGraphemes(topic, kTopicMax);
    // When the text was too long the signal goes out even if the stored topic stays the same, so
    // the field that still shows the extra characters is set back.
    if (m_topic == cut && cut == topic)
        return;
    m_topic = cut;
    emit topicChanged();
}

void PgScheduleModel::setPasscode(const QString &passcode)
{
    const QString cut = ShText::firstGraphemes(passcode, kPasscodeMax);
    // As with the topic, a cut passcode is always announced.
    if (m_passcode == cut && cut == passcode)
        return;
    m_passcode = cut;
    emit passcodeChanged();
}

void PgScheduleModel::setWeeksIndex(int index)
{
    if (m_weeksIndex == index)
        return;
    m_weeksIndex = index;
    emit weeksIndexChanged();
}

void PgScheduleModel::setRepeatMode(int mode)
{
    if (m_when.repeatMode == mode)
        return;
    m_when.repeatMode = mode;
    emit repeatModeChanged();
}

void PgScheduleModel::setErr(const QString &err)
{
    if (m_err == err)
        return;
    m_err = err;
    emit errChanged();
}

void PgScheduleModel::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

// ---- Texts

QDateTime PgScheduleModel::startDay() const
{
    return PgSdWhen::epoch(m_when.sy, m_when.sm, m_when.sd, 720, m_deps.zone());
}

QDateTime PgScheduleModel::endDay() const
{
    return PgSdWhen::epoch(m_when.ey, m_when.em, m_when.ed, 720, m_deps.zone());
}

QString PgScheduleModel::startDateText() const
{
    return QStringLiteral("%1/%2/%3").arg(m_when.sm).arg(m_when.sd).arg(m_when.sy);
}

QString PgScheduleModel::endDateText() const
{
    return QStringLiteral("%1/%2/%3").arg(m_when.em).arg(m_when.ed).arg(m_when.ey);
}

// Expects a minute of the day from 0 to 1439; 570 is 9:30.
QString PgScheduleModel::timeText(int minutes) const
{
    return PgDate::shortTime(QTime(minutes / 60, minutes % 60));
}

QString PgScheduleModel::startTimeText() const
{
    return timeText(m_when.sMin);
}

QString PgScheduleModel::endTimeText() const
{
    return timeText(m_when.eMin);
}

QString PgScheduleModel::weekday() const
{
    // English whatever the system language, like the other texts here.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(startDay().toTimeZone(m_deps.zone()).date(),
                                                                     QStringLiteral("dddd"));
}

QList<int> PgScheduleModel::timeChoices(int selected)
{
    QList<int> out;
    for (int m = 0; m < 1440; m += 15)
        out.append(m);
    // A time off the quarter hour is added in order, so the list can show it as selected: 610
    // lands between 600 and 615. On a quarter hour it is there already, and a second copy is
    // avoided.
    if (selected % 15 != 0 && selected >= 0 && selected < 1440) {
        out.append(selected);
        std::sort(out.begin(), out.end());
    }
    return out;
}

// ---- Picks

void PgScheduleModel::pickStartDate(const QDateTime &date)
{
    const QTimeZone zone = m_deps.zone();
    // Read before the start changes, since it is worked out from the start. A meeting from 10:00
    // to 11:00 moved to another day still lasts an hour.
    const int d = m_when.duration(zone);
    const PgSdWhen::Parts day = PgSdWhen::split(date, zone);
    m_when.sy = day.y;
    m_when.sm = day.m;
    m_when.sd = day.d;
    setEnd(PgSdWhen::epoch(m_when.sy, m_when.sm, m_when.sd, m_when.sMin, zone).addSecs(qint64(d) * 60));
}

void PgScheduleModel::pickStartTime(int minutes)
{
    const QTimeZone zone = m_deps.zone();
    // Must come before the new time is stored: 10:00 to 11:00 with the start moved to 14:00 then
    // ends at 15:00.
    const int d = m_when.duration(zone);
    m_when.sMin = minutes;
    setEnd(PgSdWhen::epoch(m_when.sy, m_when.sm, m_when.sd, m_when.sMin, zone).addSecs(qint64(d) * 60));
}

void PgScheduleModel::pickEndTime(int minutes)
{
    const QTimeZone zone = m_deps.zone();
    m_when.eMin = minutes;
    const bool sameDate = m_when.ey == m_when.sy && m_when.em == m_when.sm && m_when.ed == m_when.sd;
    // An end at or before the start on the same date is taken to mean the next day: a start of
    // 23:00 with an end of 00:30 lasts 90 minutes. If the end has another date, that date was
    // chosen and is left alone.
    if (m_when.duration(zone) <= 0 && sameDate) {
        const PgSdWhen::Parts next = PgSdWhen::split(PgSdWhen::epoch(m_when.ey, m_when.em, m_when.ed + 1, 720, zone), zone);
        m_when.ey = next.y;
        m_when.em = next.m;
        m_when.ed = next.d;
    }
    emit endChanged();
}

// Takes the date as picked, even one before the start; save() turns that down with a message.
void PgScheduleModel::pickEndDate(const QDateTime &date)
{
    const PgSdWhen::Parts day = PgSdWhen::split(date, m_deps.zone());
    m_when.ey = day.y;
    m_when.em = day.m;
    m_when.ed = day.d;
    emit endChanged();
}

// ---- Saving

void PgScheduleModel::save()
{
    // Stops a second press from sending the meeting twice. failed() clears the flag, but finish()
    // leaves it set.
    if (m_saving)
        return;
    const QTimeZone zone = m_deps.zone();
    const int dur = m_when.duration(zone);
    // Tested apart from the range below, so an end before the start gets its own message.
    if (dur < 1) {
        setErr(QStringLiteral("The end time must be after the start time."));
        return;
    }
    if (dur < 15 || dur > 240) {
        setErr(QStringLiteral("A meeting can be 15 minutes to 4 hours long \u2014 choose another end time."));
        return;
    }
    int weeks = 1;
    // The choices start at two weeks, so index 0 means 2 and index 3 means 5; with nothing chosen
    // it is 12. An edit stays at 1.
    if (!isEdit() && m_when.repeatMode == 1)
        weeks = m_weeksIndex < 0 ? 12 : m_weeksIndex + 2;
    // A passcode that is switched off counts as empty, whatever the field still holds. Length is
    // checked after trimming and in visible characters, and an empty one passes.
    const QString pc = m_showPass ? trimmed(m_passcode) : QString();
    const qsizetype pcLength = ShText::graphemes(pc);
    if (!pc.isEmpty() && (pcLength < 4 || pcLength > 12)) {
        setErr(QStringLiteral("The passcode must be 4 to 12 characters."));
        return;
    }
    const QString topic = trimmed(m_topic);
    const QString iso = PgSdWhen::isoUtcFromLocal(m_when.sy, m_when.sm, m_when.sd, m_when.sMin, zone);
    setErr(QString());
    setSaving(true);
    send(topic, iso, dur, weeks, pc);
}

// The arguments are taken by value because this goes on after save() has returned and its locals
// are gone.
QCoro::Task<void> PgScheduleModel::send(QString topic, QString iso, int dur, int weeks, QString pc)
{
    // The task keeps the model until the answers are in, also when its window closed meanwhile.
    QPointer<PgScheduleModel> self(this);
    // Worked out before the first wait, so typing in the form meanwhile does not change what is
    // sent.
    const Plan plan = planFor(topic, iso, dur, weeks, pc);
    const PgEnv answer = co_await PgApi::send(plan.method, plan.path, plan.body);
    if (!self)
        co_return;
    // The second request is made only when an edit went through and has a new passcode; a new
    // meeting carries its passcode in the first body.
    if (!isEdit() || !answer.ok || plan.passPath.isEmpty()) {
        edited(answer, std::nullopt);
        co_return;
    }
    const PgEnv passAnswer = co_await PgApi::send(kPatch, plan.passPath, plan.passBody);
    if (self)
        self->edited(answer, passAnswer);
}

// Turns the form into one request for a new meeting, or one or two for an edit. An empty
// `passPath` tells send() that there is no second one.
PgScheduleModel::Plan PgScheduleModel::planFor(const QString &topic, const QString &iso, int dur, int weeks,
                                               const QString &pc) const
{
    Plan plan;
    QJsonObject body{{QStringLiteral("scheduledAt"), iso}, {QStringLiteral("durationMin"), dur}};
    // A topic with nothing visible in it is left out of the body instead of being sent as blank.
    if (!ShText::drawsNothing(topic))
        body.insert(QStringLiteral("topic"), topic);
    if (!isEdit()) {
        body.insert(QStringLiteral("weeks"), weeks);
        // The service counts the weeks on this zone's clock, so 09:00 stays 09:00 after a change.
        const QByteArray zone = m_deps.zone().id();
        if (weeks > 1 && !zone.isEmpty())
            body.insert(QStringLiteral("timezone"), QString::fromUtf8(zone));
        if (!pc.isEmpty())
            body.insert(QStringLiteral("passcode"), pc);
        plan.method = kPost;
        plan.path = kSchedulePath;
        plan.body = QJsonValue(body);
        return plan;
    }
    // The original start names the meeting of a weekly series.
    plan.method = kPatch;
    plan.path = meetingPath(m_editId) + QStringLiteral("?at=") + ShDates::isoUtc(m_editStart);
    plan.body = QJsonValue(body);
    // Clearing the passcode or leaving it as it was sends nothing, so neither changes the
    // meeting's passcode.
    if (!pc.isEmpty() && pc != m_oldPass) {
        plan.passPath = meetingPath(m_editId) + QStringLiteral("/passcode");
        plan.passBody = QJsonValue(QJsonObject{{QStringLiteral("passcode"), pc}});
    }
    return plan;
}

void PgScheduleModel::edited(const PgEnv &answer, const std::optional<PgEnv> &passAnswer)
{
    if (!isEdit()) {
        created(answer);
        return;
    }
    if (!answer.ok) {
        failed(answer);
        return;
    }
    // No second answer means that no passcode request was made, which is not an error.
    if (!passAnswer) {
        finish(QStringLiteral("Meeting updated."), false);
        return;
    }
    // The form closes even if the passcode failed, as the meeting itself is saved; the hint is
    // then marked as an error.
    finish(passcodeHint(*passAnswer), !passAnswer->ok);
}

void PgScheduleModel::created(const PgEnv &answer)
{
    if (!answer.ok) {
        failed(answer);
        return;
    }
    const QJsonValue count = answer.object().value(QLatin1String("createdCount"));
    // Without a number in the answer one meeting is assumed, which gives "Meeting scheduled."; a
    // count of 5 gives "5 weekly meetings scheduled."
    finish(successHint(count.isDouble() ? int(count.toDouble()) : 1), false);
}

// Leaves the form open with its contents and unlocks it, so the user can try again.
void PgScheduleModel::failed(const PgEnv &answer)
{
    setErr(PgApi::errorMessage(answer.text(), kSaveFailed));
    setSaving(false);
}

void PgScheduleModel::finish(const QString &hint, bool error)
{
    // The callback must not delete the model on the spot, because its members and signal are still
    // used below.
    if (onClose)
        onClose();
    m_deps.announceChange(hint, error);
    emit saved();
}

// Does not stop a request already on its way; its result is still announced if the model is alive
// when it arrives.
void PgScheduleModel::close()
{
    if (onClose)
        onClose();
}
