// The schedule form's own logic under QtQuickTest: the tst_*.qml files in qml/.
#include "AppState.h"
#include "PgScheduleModel.h"
#include "PgWebSettings.h"
#include "QuickSetup.h"

#include <QQmlContext>
#include <QtQuickTest>

// The schedule window makes the form's model; here `forms` does, one fresh model a test.
class MeetingsSetup : public QuickSetup
{
    Q_OBJECT

    // The form's outside as the app's schedule window gives it.
    PgScheduleModel::Live m_live{AppState::shared(), PgWebSettings::shared()};

public:
    // A new meeting's form on today's date; the JavaScript that asked owns it. Its Escape and
    // close ask `formClosed`, where the window would close.
    Q_INVOKABLE QObject *newForm()
    {
        auto *model = new PgScheduleModel(m_live, std::nullopt, std::nullopt);
        model->onClose = [this] { emit formClosed(); };
        QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
        return model;
    }

signals:
    void formClosed();

protected:
    void ready(QQmlEngine *engine) override { engine->rootContext()->setContextProperty(QStringLiteral("forms"), this); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_meetings_qml, MeetingsSetup)

#include "tst_meetings_qml.moc"
