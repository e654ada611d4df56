// The point record that carries a route's start and destination between the screens
// and the route logic: a plain value with no identity in any store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/geo/GeoLocation.h"

class UserDataInfo {
  public:
    // iType 0, no position, empty texts.
    static UserDataInfo init() { return UserDataInfo(); }
    // iType -1, no position, empty texts.
    void clear();
    // Replaces the whole record, type, position and info id included; nothing of the old content
    // is merged.
    void copyValue(const UserDataInfo& other) { *this = other; }
    // The caller owns the heap copy, and later changes to the texts of one record do not show in
    // the other.
    std::unique_ptr<UserDataInfo> copyWithZone() const { return std::make_unique<UserDataInfo>(*this); }

    int32_t iType() const { return iType_; }
    void setIType(int32_t v) { iType_ = v; }
    const GeoLocation& stLocation() const { return stLocation_; }
    void setStLocation(const GeoLocation& v) { stLocation_ = v; }
    const std::string& strName() const { return strName_; }
    // The text setters take their argument by value and move it in, so a temporary is stored
    // without copying its characters.
    void setStrName(std::string v) { strName_ = std::move(v); }
    const std::string& strAddrName() const { return strAddrName_; }
    void setStrAddrName(std::string v) { strAddrName_ = std::move(v); }
    const std::string& strPostCode() const { return strPostCode_; }
    void setStrPostCode(std::string v) { strPostCode_ = std::move(v); }
    const std::string& strTel() const { return strTel_; }
    void setStrTel(std::string v) { strTel_ = std::move(v); }
    const std::string& strAppraise() const { return strAppraise_; }
    void setStrAppraise(std::string v) { strAppraise_ = std::move(v); }
    const std::string& strTime() const { return strTime_; }
    void setStrTime(std::string v) { strTime_ = std::move(v); }
    const std::string& strInfoID() const { return strInfoID_; }
    void setStrInfoID(std::string v) { strInfoID_ = std::move(v); }

    // Compares member by member, so iType_ and strInfoID_ count too: a record from init() and one
    // after clear() are unequal, 0 against -1, though their other fields match.
    bool operator==(const UserDataInfo&) const = default;

  private:
    // init() relies on this default of 0; clear() has to set its -1 separately.
    int32_t iType_ = 0;
    GeoLocation stLocation_;
    std::string strName_;
    std::string strAddrName_;
    std::string strPostCode_;
    std::string strTel_;
    std::string strAppraise_;
    std::string strTime_;
    // Carried along as plain text; nothing in this class checks it or looks it up.
    std::string strInfoID_;
};
