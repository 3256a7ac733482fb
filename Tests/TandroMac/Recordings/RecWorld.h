/*
 * Prepares a running service for the recording tests and signs users in to it. start() brings the
 * service up, writes a second academy with one recording straight into its database and, if asked,
 * gives four recordings the same generated clip. signIn() works only after start() has succeeded,
 * because the outsider's session belongs to a user inserted there. The clip lies in a temporary
 * folder that goes away with the object, so clip() and folder() are of use only while it lives.
 */
#pragma once
// The stand-in service with the demo academy for the Recordings page and the player: a second
// academy for the rights checks, a short MP4 made with GStreamer at test time and served for
// the demo recordings, a transcript, and signing the demo users in.

#include "MediaPlayer.h"
#include "ServiceRecordings.h"
#include "ServiceRecordingsCloud.h"
#include "ShellService.h"

#include <QFile>
#include <QTemporaryDir>

class RecWorld
{
public:
    // start() inserts only the outsider; the other three accounts must already be in the service's
    // data.
    static inline const QString kOwner = QStringLiteral("owner@northfield.test");
    static inline const QString kTeacher = QStringLiteral("teacher@northfield.test");
    static inline const QString kStudent = QStringLiteral("student@northfield.test");
    static inline const QString kOutsider = QStringLiteral("head@elsewhere.test");

    // Stops with false at the first step that fails, so check the result before signing in. With
    // withClip false no video is written and clip() stays empty.
    bool start(bool withClip = true)
    {
        if (!m_shell.start())
            return false;
        TandroService &s = m_shell.service();
        ServiceDb &db = s.db();
        if (!db.exec(QStringLiteral("INSERT INTO orgs (id, name) VALUES ('org-elsewhere', 'Elsewhere School')")) ||
            !db.exec(
                QStringLiteral("INSERT INTO users (id, email, name, activeOrg) VALUES ('u-outsider', ?, 'Robin Hale', "
                               "'org-elsewhere')"),
                {kOutsider}) ||
            !db.exec(
                QStringLiteral("INSERT INTO memberships (userId, orgId, role) VALUES ('u-outsider', 'org-elsewhere', "
                               "'OWNER')")))
            return false;
        // Dated from the service's own clock, so the recording is one day old whenever the tests
        // run.
        ServiceRecordings::add(s, {QStringLiteral("rec-elsewhere"), QStringLiteral("u-outsider"), QString(),
                                   QStringLiteral("Elsewhere assembly"), QStringLiteral("ready"), s.now().addDays(-1),
                                   60});
        if (withClip) {
            m_clip = m_dir.filePath(QStringLiteral("clip.mp4"));
            QString error;
            if (!tandro::playback::writeTestClip(m_clip, 4, 320, 240, &error)) {
                qWarning() << "clip:" << error;
                return false;
            }
            for (const char *id : {"rec-staff-0412", "rec-allstaff-0413", "rec-physics-0412", "rec-elsewhere"})
                ServiceRecordingsCloud::setMedia(s, QString::fromLatin1(id), m_clip);
        }
        ServiceRecordingsCloud::setTranscript(
            s, QStringLiteral("rec-allstaff-0413"),
            QStringLiteral("Welcome back. Timetables are out. Lunch moves. Fire drill on Friday."));
        // Arabic on purpose: TestRecHub::transcripts() opens this one and expects mostlyRtl() to
        // hold for its text.
        ServiceRecordingsCloud::setTranscript(
            s, QStringLiteral("rec-physics-0412"),
            QString::fromUtf8(
                "\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A \u062F\u0631\u0633 "
                "\u0627\u0644\u0641\u064A\u0632\u064A\u0627\u0621. \u0627\u0644\u0645\u0648\u062C\u0627\u062A."));
        return true;
    }

    TandroService &service() { return m_shell.service(); }
    ShellService &shell() { return m_shell; }
    QString clip() const { return m_clip; }
    QString folder() const { return m_dir.path(); }

    QString signIn(const QString &email)
    {
        if (email == kOutsider) {
            // The outsider has no password; a session is made for them directly.
            const QString token = m_shell.service().createSession(QStringLiteral("u-outsider"));
            // The token is passed by hand because AppState does not hold it yet. If the call
            // fails, the user is built from an empty object.
            const Api::Result me =
                QCoro::waitFor(Api::call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, token));
            AppState::shared().setToken(token);
            AppState::shared().setUser(TdxUser::fromJson(QJsonDocument::fromJson(me ? *me : QByteArray()).object()));
            return token;
        }
        // An address that is neither the owner's nor the student's gets the teacher's password.
        const QString password = email == kOwner     ? QStringLiteral("owner-demo-2026")
                                 : email == kStudent ? QStringLiteral("student-demo-2026")
                                                     : QStringLiteral("teacher-demo-2026");
        return m_shell.signIn(email, password);
    }

private:
    ShellService m_shell;
    QTemporaryDir m_dir;
    QString m_clip;
};
