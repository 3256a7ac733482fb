/*
 * Bundles the settings and the accessor functions of the media backends into one process-wide
 * object that C++ and QML share.
 */
#include "StMediaHubs.h"

#include "MediaDevices.h"
#include "MtVideoFx.h"
#include "SettingsStore.h"
#include "StAudioVolumes.h"
#include "StVideoDiag.h"

StMediaHubs::StMediaHubs(const Hubs &hubs, QObject *parent)
    : QObject(parent)
    , m_hubs(hubs)
{
}

StMediaHubs &StMediaHubs::shared()
{
    static StMediaHubs *hubs =
        new StMediaHubs({SettingsStore::shared(), &tandro::room::MediaDevices::shared, &StAudioVolumes::shared,
                         &MtVideoFx::shared, &MtVideoFx::preview, &StVideoDiag::shared},
                        nullptr);
    return *hubs;
}

StMediaHubs *StMediaHubs::create(QQmlEngine *, QJSEngine *)
{
    StMediaHubs *h = &shared();
    // Without this the QML engine would take ownership and could delete the object that shared()
    // still returns.
    QJSEngine::setObjectOwnership(h, QJSEngine::CppOwnership);
    return h;
}
