#include "screens/map/DriveScreenAwake.h"

#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/ui/PlatformServices.h"

namespace DriveScreenAwake {

void keepAwake() { pellox::ui::PlatformServices::shared().setIdleTimerDisabled(true); }

void afterLeaving() {
    const bool mayDim = EDBManger::Instance().edb_db_get_single_val(EDBSettingSlot::Int::AutoScreenOff) != 0;
    pellox::ui::PlatformServices::shared().setIdleTimerDisabled(!mayDim);
}

}  // namespace DriveScreenAwake
