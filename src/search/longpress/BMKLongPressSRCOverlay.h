// The result overlay of a long-press lookup: the place's name, address, post code and
// telephone number at the pressed point.
#pragma once

#include <memory>
#include <string>

#include "overlay/base/BMKOverlayBase.h"

class BMKLongPressSRCOverlay : public BMKOverlayBase {
  public:
    std::shared_ptr<BMKOverlayBase> copyWithZone() const override;

    const std::string& strPostCode() const { return strPostCode_; }
    void setStrPostCode(std::string v) { strPostCode_ = std::move(v); }
    const std::string& strTel() const { return strTel_; }
    void setStrTel(std::string v) { strTel_ = std::move(v); }

  protected:
    std::shared_ptr<BMKOverlayBase> makeEmpty() const override { return std::make_shared<BMKLongPressSRCOverlay>(); }

  private:
    std::string strPostCode_;
    std::string strTel_;
};
