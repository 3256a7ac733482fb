// The meeting window's views' own logic and layout under QtQuickTest: the tst_*.qml files in qml/.
#include "QuickSetup.h"
#include "ScBarMenu.h"
#include "ScPicker.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "fake/FakeScreenCapture.h"

#include <QtQuickTest>

#include <memory>

// A share picker over scripted screens and windows, for the picker's views: the picker is the
// real one, so what a click asks for is what the meeting would be asked.
class PickerFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList windows MEMBER m_windows)
    Q_PROPERTY(bool noScreens MEMBER m_noScreens)
    Q_PROPERTY(bool portions MEMBER m_portions)
    Q_PROPERTY(ScPicker *picker READ picker CONSTANT)
    Q_PROPERTY(QString chosen MEMBER m_chosen NOTIFY chosenChanged)
    Q_PROPERTY(int cancels MEMBER m_cancels NOTIFY cancelsChanged)

    struct Rig : QObject
    {
        FakeScreenCapture capture;
        std::unique_ptr<ScPicker> picker;
        ~Rig() override { picker.reset(); }
    };

public:
    // The test's objects go in the order they were made, the fixture before the view that
    // reads its picker: the picker outlives the fixture until the event loop turns.
    ~PickerFixture() override
    {
        if (m_rig)
            m_rig.release()->deleteLater();
    }

    ScPicker *picker()
    {
        if (!m_rig) {
            m_rig = std::make_unique<Rig>();
            if (m_noScreens)
                m_rig->capture.screens.clear();
            m_rig->capture.portions = m_portions;
            quint32 id = 100;
            for (const QString &title : std::as_const(m_windows)) {
                m_rig->capture.windows.insert(id, {QStringLiteral("window:%1").arg(id), title, true, {}, id, 0,
                                                   QRect(0, 0, 640, 480)});
                ++id;
            }
            m_rig->picker = std::make_unique<ScPicker>(m_rig->capture, ScShareState::shared(), SettingsStore::shared(), 0, true);
            connect(m_rig->picker.get(), &ScPicker::shareChosen, this, [this](const ScPickerChoice &c) {
                m_chosen = c.portion ? QStringLiteral("portion") : c.source.id;
                emit chosenChanged();
            });
            connect(m_rig->picker.get(), &ScPicker::cancelled, this, [this] {
                ++m_cancels;
                emit cancelsChanged();
            });
        }
        return m_rig->picker.get();
    }

signals:
    void chosenChanged();
    void cancelsChanged();

private:
    QStringList m_windows;
    bool m_noScreens = false;
    bool m_portions = true;
    std::unique_ptr<Rig> m_rig;
    QString m_chosen;
    int m_cancels = 0;
};

// A share bar menu of the rows a test gives, each row's action noted by its id: the flyout's
// rows are drawn from the real menu model and a click goes through it.
class BarMenuFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList rows WRITE setRows MEMBER m_rowsGiven)
    Q_PROPERTY(ScBarMenu *menu READ menu CONSTANT)
    Q_PROPERTY(QStringList ran MEMBER m_ran NOTIFY ranChanged)
    Q_PROPERTY(int closes MEMBER m_closes NOTIFY ranChanged)

public:
    BarMenuFixture()
    {
        connect(&m_menu, &ScBarMenu::closeRequested, this, [this] {
            ++m_closes;
            emit ranChanged();
        });
    }

    ScBarMenu *menu() { return &m_menu; }

    void setRows(const QVariantList &rows)
    {
        m_rowsGiven = rows;
        QList<ScMenuRowData> out;
        for (const QVariant &v : rows) {
            const QVariantMap m = v.toMap();
            ScMenuRowData r;
            r.kind = ScMenuRowData::Kind(m.value(QStringLiteral("kind"), 0).toInt());
            r.id = m.value(QStringLiteral("id")).toString();
            r.title = m.value(QStringLiteral("title")).toString();
            r.checkable = m.value(QStringLiteral("tickable")).toBool();
            r.checked = m.value(QStringLiteral("ticked")).toBool();
            r.enabled = m.value(QStringLiteral("able"), true).toBool();
            r.reason = m.value(QStringLiteral("reason")).toString();
            r.trailing = m.value(QStringLiteral("trailing")).toString();
            r.keepOpen = m.value(QStringLiteral("keepOpen")).toBool();
            r.action = [this, id = r.id] {
                m_ran.append(id);
                emit ranChanged();
            };
            out.append(r);
        }
        m_menu.setRows(out);
    }

signals:
    void ranChanged();

private:
    ScBarMenu m_menu{QStringLiteral("bar.more"), 300};
    QVariantList m_rowsGiven;
    QStringList m_ran;
    int m_closes = 0;
};

class MeetingViewsSetup : public QuickSetup
{
    Q_OBJECT

protected:
    void ready(QQmlEngine *) override
    {
        qmlRegisterType<PickerFixture>("Tandro.Meeting.Views.Test", 1, 0, "PickerFixture");
        qmlRegisterType<BarMenuFixture>("Tandro.Meeting.Views.Test", 1, 0, "BarMenuFixture");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_meeting_views_qml, MeetingViewsSetup)

#include "tst_meeting_views_qml.moc"
