// The camera part of the facade.
#include "guide/eeye/RG_Eeye.h"
#include "guide/eeye/RG_EeyeDataManage.h"
#include "guide/server/RGServer.h"

void RGServer::updataUserEeyeData() {
    RG_Eeye::Instance()->upDataUserEEyeData();
}

void RGServer::eraseGuideEeye() {
    RG_Eeye::Instance()->eraseGuideEeye();
}

// This one is a static call on the camera data, so it works without touching the RG_Eeye instance
// used above.
void RGServer::clearDownRGEyeeData() {
    RG_EeyeDataManage::clearRGEyeeData();
}
