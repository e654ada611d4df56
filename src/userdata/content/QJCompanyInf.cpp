/*
 * Holds the contact values, which start from the configuration and are overwritten field by field
 * from the server's reply. UpdataCompanyInf builds the request in a fixed buffer, waits for the
 * reply on the calling thread and hands it to parseCompanyInfoData, which writes under the same
 * lock that get copies under.
 */
#include "userdata/content/QJCompanyInf.h"

#include <cstring>
#include <utility>

#include "engine/config/Config.h"
#include "engine/net/ServiceCodes.h"
#include "userdata/content/ContentReplies.h"
#include "userdata/content/ContentService.h"

namespace {

std::string configValue(const char* key) {
    const char* v = UPF_Config_GetValue(key);
    return v ? v : "";
}

}  // namespace

QJCompanyInf& QJCompanyInf::Instance() {
    static QJCompanyInf instance;
    return instance;
}

// tencWeibo_ and weiXin_ copy fields set before them, which works because members are initialised
// in the order the class declares them; keep that order in the header.
QJCompanyInf::QJCompanyInf()
    : qq_(configValue("$CONTACTQQ")),
      sinaWeibo_(configValue("$CONTACTWEIBO")),
      tencWeibo_(sinaWeibo_),
      businessQQ_(configValue("$CONTACTBUSINESSQQ")),
      businessMail_(configValue("$CONTACTMAIL")),
      sinaId_(configValue("$CONTACTWEIBOID")),
      tencId_(configValue("$CONTACTWEIXIN")),
      weiXin_(tencId_) {}

std::string QJCompanyInf::get(std::string QJCompanyInf::*field) const {
    std::lock_guard guard(lock_);
    return this->*field;
}

void QJCompanyInf::joinServerMonitiorFieldToUrl(char* url) {
    joinServerVercodeToUrl(url, pellox::net::kServiceRequestSize);
}

bool QJCompanyInf::UpdataCompanyInf() {
    char request[pellox::net::kServiceRequestSize] = {};
    const std::string head = std::string(pellox::net::kServiceContactInfo) + "key=" +
                             pellox::content::enc(pellox::content::serviceKey());
    // At least one byte of the zero-filled buffer stays free, so the text is still terminated for
    // the function that appends to it.
    if (head.size() >= sizeof request) return false;
    memcpy(request, head.data(), head.size());
    joinServerMonitiorFieldToUrl(request);
    auto reply = pellox::content::serviceRequest(request, kTimeoutSeconds);
    return reply && parseCompanyInfoData(*reply);
}

bool QJCompanyInf::parseCompanyInfoData(std::string_view reply) {
    static const std::pair<const char*, std::string QJCompanyInf::*> kFields[] = {
        {"weixin", &QJCompanyInf::weiXin_},
        {"qq", &QJCompanyInf::qq_},
        {"sina_weibo", &QJCompanyInf::sinaWeibo_},
        {"tencent_weibo", &QJCompanyInf::tencWeibo_},
        {"commercial_qq", &QJCompanyInf::businessQQ_},
        {"email", &QJCompanyInf::businessMail_},
        {"sina_weibo_id", &QJCompanyInf::sinaId_},
        {"tencent_weibo_id", &QJCompanyInf::tencId_},
    };
    // Parsed before the lock is taken, so getters wait only for the assignments. Keys outside the
    // table are passed over, and fields the reply doesn't name keep their value.
    const auto values = pellox::content::readContact(reply);
    std::lock_guard guard(lock_);
    for (const auto& [key, value] : values)
        for (const auto& [name, field] : kFields)
            if (key == name) this->*field = value;
    return !values.empty();
}
