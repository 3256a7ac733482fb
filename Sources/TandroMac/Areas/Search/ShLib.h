#pragma once
// The search index of the signed-in user's cloud recordings and notes, loaded from the service;
// the recordings, notes, whiteboards and tasks sections of the title bar's results; opening a
// result; and the recording that belongs to an agenda meeting. Main thread only.

#include "ApiReply.h"
#include "ShHomeModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class ShSearchHost;

class AppState;
class Workspace;

class ShLib : public QObject
{
    Q_OBJECT

public:
    struct Rec
    {
        QString id;
        QString topic;
        QString createdAt; // as the service sent it
        QString meetingId;

        bool operator==(const Rec &) const = default;
    };

    struct Note
    {
        QString id;
        QString title;

        bool operator==(const Note &) const = default;
    };

    // What the results take of a whiteboard and of a task.
    struct Board
    {
        QString id;
        QString title;
        bool trashed = false;
    };
    struct Task
    {
        QString id;
        QString title;
        bool done = false;
        bool trashed = false;
    };

    // The whiteboard store and the task store, installed by the app's wiring; absent, their
    // sections hold nothing.
    class Boards
    {
    public:
        virtual ~Boards() = default;
        virtual QList<Board> boards() const = 0;
        virtual bool loaded() const = 0;
        virtual void load() = 0;
        virtual void open(const QString &id, const QString &templateKey) = 0;
    };
    class Tasks
    {
    public:
        virtual ~Tasks() = default;
        virtual QList<Task> tasks() const = 0;
        virtual bool loaded() const = 0;
        virtual void load() = 0;
        virtual void open(const QString &id) = 0;
    };

    using Clock = std::function<QDateTime()>;
    using Later = std::function<void(double seconds, std::function<void()> work)>;

    static constexpr int kRecCap = 60;
    static constexpr int kNoteCap = 80;
    static constexpr int kBoardCap = 100;
    static constexpr int kTaskCap = 120;
    static constexpr int kForcedGapSec = 3;
    static constexpr int kAroundMeetingSec = 7200;
    static constexpr double kPageDelay = 0.2;
    static constexpr quint32 kRecGlyph = 0xE768;
    static constexpr quint32 kNoteGlyph = 0xE70B;
    static constexpr quint32 kBoardGlyph = 0xEDC6;
    static constexpr quint32 kTaskGlyph = 0xE9D5;

    // No default arguments: the shared instance is the app's; tests make their own. A hit's link
    // opens in the workspace read at each use.
    ShLib(AppState &app, ShHomeModel &home, Workspace &(*workspace)(), Clock now, Later later, QObject *parent);
    static ShLib &shared();

    // Each outlives the index.
    void setBoards(Boards *boards) { m_boards = boards; }
    void setTasks(Tasks *tasks) { m_tasks = tasks; }
    // The recordings' player above the search area; the app's wiring hands it over when built.
    void setHost(ShSearchHost *host) { m_host = host; }
    // A cloud recording in the player; nothing while there is none.
    void openRecording(const QString &recordingId);

    const QList<Rec> &recs() const { return m_recs; }
    const QList<Note> &notes() const { return m_notes; }
    bool loaded() const { return m_loaded; }
    bool loading() const { return m_loading; }
    int generation() const { return m_gen; }
    QDateTime loadedAt() const { return m_loadedAt; }

    // Empties the index; loads still under way are dropped.
    void reset();
    // Forced: again unless the last load is under 3 s old; unforced: only until one has loaded.
    void load(bool force);
    // The search field got focus: the index, the whiteboards and the tasks load when needed.
    void searchFocused();
    // The recording of that meeting made nearest its start, from 2 h before the start to 2 h
    // after the end; empty when none.
    QString agendaRec(const QString &meetingId, const QDateTime &start, const QDateTime &end) const;
    // Appends the four sections for a trimmed, lower-cased query.
    void appendSearch(const QString &query, QList<ShHomeModel::SearchHit> &hits) const;

    // Opens a result through the shared index; open() does it for this one.
    static void run(const ShHomeModel::SearchHit &hit);
    void open(const ShHomeModel::SearchHit &hit);

    // "Today", "Yesterday", else "MMM d" in US English; empty when the time does not read.
    static QString dateLabel(const QString &createdAt, const QDateTime &now);
    static std::optional<QList<Rec>> readRecs(const QByteArray &body);
    static std::optional<QList<Note>> readNotes(const QByteArray &body);
    static QString notesUrl();

signals:
    void recsChanged();
    void notesChanged();
    // A load finished (applied or dropped).
    void loadFinished();

private:
    QCoro::Task<void> fetch(int gen, QString method, QString recsPath, QString notesPath);
    void apply(int gen, const ApiReply &recs, const ApiReply &notes);
    void setRecs(const QList<Rec> &recs);
    void setNotes(const QList<Note> &notes);
    void openLater(int page, std::function<void()> work);

    AppState &m_app;
    ShHomeModel &m_home;
    Workspace &(*m_workspace)();
    Clock m_now;
    Later m_later;
    Boards *m_boards = nullptr;
    Tasks *m_tasks = nullptr;
    ShSearchHost *m_host = nullptr;
    QList<Rec> m_recs;
    QList<Note> m_notes;
    bool m_loaded = false;
    bool m_loading = false;
    int m_gen = 0;
    QDateTime m_loadedAt;
};
