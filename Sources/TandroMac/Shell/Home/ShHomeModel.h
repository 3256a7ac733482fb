#pragma once
// The shell's central view model as the shell services use it: the page shown, the status
// line, who is signed in, the Join and passcode dialogs, and the join entry points.
// The full home model (agenda, rail pages, search, preferences) replaces this; only the
// members the shell's services call are here. Main thread only.

#include "ShAgendaItem.h"
#include "ShSeverity.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

class ShHomeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintChanged)
    Q_PROPERTY(int hintSeverity READ hintSeverity NOTIFY hintChanged)
    Q_PROPERTY(QString meName READ meName NOTIFY meChanged)
    Q_PROPERTY(QString meEmail READ meEmail NOTIFY meChanged)
    Q_PROPERTY(bool joinOpen READ joinOpen NOTIFY joinOpenChanged)
    Q_PROPERTY(bool passOpen READ passOpen NOTIFY passOpenChanged)
    Q_PROPERTY(QString joinPrefillId READ joinPrefillId NOTIFY joinOpenChanged)
    Q_PROPERTY(QString joinPrefillName READ joinPrefillName NOTIFY joinOpenChanged)
    Q_PROPERTY(int presence READ presence WRITE setPresence NOTIFY presenceChanged)
    Q_PROPERTY(bool actOpen READ actOpen WRITE setActOpen NOTIFY actOpenChanged)
    Q_PROPERTY(bool calendarDocked READ calendarDocked NOTIFY calendarDockedChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    static constexpr int kHome = 0;
    static constexpr int kMeetings = 1;
    static constexpr int kChat = 23;
    static constexpr int kWhiteboards = 6;
    static constexpr int kTasks = 7;
    static constexpr int kDoNotDisturb = 2;

    // One row of the title bar's search results.
    struct SearchHit
    {
        QString id; // unique within the list
        QString title;
        QString sub;
        quint32 glyph = 0;
        std::optional<int> page;
        std::optional<QString> meetingId;
        QString group;
        bool header = false; // the row opens a section
        QString right;
        QString recId;
        QString wbId;
        QString url;

        bool operator==(const SearchHit &) const = default;
    };

    // No default argument: QML must take the shared instance through create().
    explicit ShHomeModel(QObject *parent);
    static ShHomeModel &shared();
    static ShHomeModel *create(QQmlEngine *, QJSEngine *);

    int page() const { return m_page; }
    Q_INVOKABLE void navTo(int page);

    QString hintText() const { return m_hintText; }
    int hintSeverity() const { return m_hintSeverity; }
    void setHint(const QString &text, ShSeverity::Kind severity);

    QString meName() const { return m_meName; }
    QString meEmail() const { return m_meEmail; }

    bool joinOpen() const { return m_joinOpen; }
    bool passOpen() const { return m_passOpen; }
    QString joinPrefillId() const { return m_prefillId; }
    QString joinPrefillName() const { return m_prefillName; }

    Q_INVOKABLE void newMeeting(bool shareAfterConnect);
    Q_INVOKABLE void openJoin(const QString &prefillId, const QString &prefillName);
    Q_INVOKABLE void closeJoin();
    // The Join dialog's Join button.
    Q_INVOKABLE void submitJoin(const QString &meetingId, const QString &name);
    // True when it took the link itself (a meeting is live, or the join started).
    bool joinFromLink(const QString &id, const QString &pwd, const QString &name);
    void startClass(const QString &meetingId, const QString &topic, const QString &meta, bool share);
    void refreshAgenda(bool force);

    // The signed-in user's agenda as the home page loaded it; empty before the first load.
    const QList<ShAgendaItem> &agendaItems() const { return m_agendaItems; }
    void setAgendaItems(const QList<ShAgendaItem> &items);

    // 0 available, 1 away, 2 do not disturb.
    int presence() const { return m_presence; }
    void setPresence(int presence);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // The results for the search text, afresh on each read.
    QList<SearchHit> searchHits() const;

    // A page on the navigation rail.
    struct RailPage
    {
        int id = 0;
        QString label;
        quint32 glyph = 0;
    };

    // The page table: "Home" and the Home glyph for an id it lacks.
    static QString pageLabel(int page);
    static quint32 pageGlyph(int page);
    // The rail's pages in the user's saved order, without those moved to the More menu.
    QList<RailPage> railPages() const;

    // The Activity Center flyout is open.
    bool actOpen() const { return m_actOpen; }
    void setActOpen(bool open);
    // The agenda side panel is docked; toggling it closes an open activity flyout first.
    bool calendarDocked() const { return m_calendarDocked; }
    void toggleCalendar();

    // Sign-in and sign-out reach the shell's services through here.
    void signedIn();
    void signedOut();

signals:
    void pageChanged();
    void hintChanged();
    void meChanged();
    void joinOpenChanged();
    void passOpenChanged();
    void agendaItemsChanged();
    void presenceChanged();
    void actOpenChanged();
    void calendarDockedChanged();
    void searchTextChanged();

private:
    QString nameForJoin(const QString &given) const;

    int m_page = kHome;
    QString m_hintText;
    int m_hintSeverity = ShSeverity::Informational;
    QString m_meName;
    QString m_meEmail;
    bool m_joinOpen = false;
    bool m_passOpen = false;
    QString m_prefillId;
    QString m_prefillName;
    QList<ShAgendaItem> m_agendaItems;
    int m_presence = 0;
    bool m_actOpen = false;
    bool m_calendarDocked = false;
    QString m_searchText;
};
