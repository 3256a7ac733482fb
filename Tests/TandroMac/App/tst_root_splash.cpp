// The splash over the root view: built once the view has appeared and only while the saved
// session is still being read. Run against a private Secret Service holding a token, so that
// reading it takes a round trip to the keyring.
#include "ShAuthModel.h"
#include "ShRootState.h"
#include "ShTokenStore.h"
#include "TestEnv.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

class TestRootSplash : public QObject
{
    Q_OBJECT

private slots:
    void splashWhileTheSavedSessionIsRead()
    {
        QCoro::waitFor(ShTokenStore::shared().saveToken(QStringLiteral("saved-token")));
        ShRootState &state = ShRootState::shared();
        ShAuthModel &auth = ShAuthModel::shared();
        QVERIFY(!auth.sessionKnown());
        // The view is still being built: no splash yet, though the session is not known.
        QVERIFY(state.splashVisible());
        QVERIFY(!state.splashShown());
        QSignalSpy changed(&state, &ShRootState::splashVisibleChanged);
        state.appeared();
        QVERIFY(!auth.sessionKnown());
        QVERIFY(state.splashShown());
        QVERIFY(!changed.isEmpty());
        // The service does not answer: the session is known (signed out) and the splash goes.
        QVERIFY(TestEnv::waitFor([&] { return auth.sessionKnown(); }, 20000));
        QVERIFY(!state.splashShown());
    }
};

TANDRO_TEST_MAIN(TestRootSplash)
#include "tst_root_splash.moc"
