#pragma once
// The schedule-meeting window: at most one, opened for a new meeting (on a day, or none) or an
// edit, centred on the main window, closed by Escape, by its close button or after a save. It
// is the schedule host the app's wiring hands to the areas below.

#include "PgScheduleModel.h"
#include "ShScheduleHost.h"

#include <QPointer>

#include <memory>
#include <optional>

class QQuickView;

class PgScheduleWindow final : public ShScheduleHost
{
public:
    static constexpr int kWidth = 553;
    // The window does not resize; a form taller than it scrolls.
    static constexpr int kNewHeight = 460;
    static constexpr int kEditHeight = 380;

    // app and web outlive the window.
    PgScheduleWindow(const AppState &app, PgWebSettings &web);
    static PgScheduleWindow &shared();

    static void open(const std::optional<PgScheduleEdit> &edit, const std::optional<QDateTime> &date);
    static void closeWindow();
    // The open window, or none.
    static QQuickView *window();
    static PgScheduleModel *model();

    void openNew(const std::optional<QDateTime> &date) override;
    void openEdit(const QString &meetingId, const QString &topic, const QDateTime &start, const QDateTime &end,
                  const QString &passcode) override;
    void close() override { closeWindow(); }

private:
    void show(const std::optional<PgScheduleEdit> &edit, const std::optional<QDateTime> &date);

    PgWebSettings &m_web;
    PgScheduleModel::Live m_live;
};
