// How to reach the service's makers: built-in values from the configuration, refreshed
// from the server once a run.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

class QJCompanyInf {
  public:
    static constexpr int kTimeoutSeconds = 20;

    static QJCompanyInf& Instance();
    // The built-in values of the configuration.
    QJCompanyInf();

    bool UpdataCompanyInf();
    // Appends "&vercode=98" when it still fits the 512-byte buffer.
    static void joinServerMonitiorFieldToUrl(char* url);
    // Takes the values of a reply; true when one was taken.
    bool parseCompanyInfoData(std::string_view reply);

    std::string QQ() const { return get(&QJCompanyInf::qq_); }
    std::string SinaWeibo() const { return get(&QJCompanyInf::sinaWeibo_); }
    std::string TencWeibo() const { return get(&QJCompanyInf::tencWeibo_); }
    std::string BusinessQQ() const { return get(&QJCompanyInf::businessQQ_); }
    std::string BusinessMail() const { return get(&QJCompanyInf::businessMail_); }
    std::string SinaId() const { return get(&QJCompanyInf::sinaId_); }
    std::string TencId() const { return get(&QJCompanyInf::tencId_); }
    std::string WeiXin() const { return get(&QJCompanyInf::weiXin_); }
    bool CompanyInfoUpdate() const { return companyInfoUpdate_; }
    void setCompanyInfoUpdate(bool v) { companyInfoUpdate_ = v; }

  private:
    std::string get(std::string QJCompanyInf::*field) const;

    // Read on the main thread while a refresh writes them.
    mutable std::mutex lock_;
    std::string qq_, sinaWeibo_, tencWeibo_, businessQQ_, businessMail_, sinaId_, tencId_, weiXin_;
    std::atomic<bool> companyInfoUpdate_{false};
};
