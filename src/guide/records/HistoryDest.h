// One route destination of the destination history: the user-data store makes one from
// every route request it records and one from every stored row.
#pragma once

#include <string>

#include "engine/geo/GeoLocation.h"

class HistoryDest {
  public:
    const std::string& getStrName() const { return strName; }
    void setStrName(std::string name) { strName = std::move(name); }
    const std::string& getStrAddress() const { return strAddress; }
    void setStrAddress(std::string address) { strAddress = std::move(address); }
    const std::string& getStrTel() const { return strTel; }
    void setStrTel(std::string tel) { strTel = std::move(tel); }
    // When the destination was used, "YYYY-MM-dd  HH:mm:ss".
    const std::string& getStrTime() const { return strTime; }
    void setStrTime(std::string time) { strTime = std::move(time); }
    const GeoLocation& getDestPos() const { return destPos; }
    void setDestPos(const GeoLocation& pos) { destPos = pos; }
    const std::string& getRemark() const { return remark; }
    void setRemark(std::string text) { remark = std::move(text); }

  private:
    std::string strName;
    std::string strAddress;
    std::string strTel;
    std::string strTime;
    GeoLocation destPos;
    std::string remark;
};
