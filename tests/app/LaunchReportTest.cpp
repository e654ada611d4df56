// The run's report on the return to the foreground, as the reference server received it:
// without a saved run (slot 11 = 0) nothing reaches the server; with one, one report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "AppShellCase.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/ui/ImageView.h"
#include "userdata/content/UserRegister.h"

namespace appshell {
namespace {

class LaunchReport : public AppShell {
  protected:
    // The usage reports the server got since the last clear: {"path", "content_type", "body"}.
    nlohmann::json received() const {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& m : server_.received("reports").value("messages", nlohmann::json::array()))
            out.push_back(nlohmann::json::parse(m.get<std::string>(), nullptr, false));
        return out;
    }
    // Those whose body is of the type.
    static int ofType(const nlohmann::json& reports, const std::string& type) {
        int n = 0;
        for (const auto& r : reports) {
            const auto body = nlohmann::json::parse(r.value("body", ""), nullptr, false);
            if (body.is_object() && body.value("type", "") == type) ++n;
        }
        return n;
    }
};

TEST_F(LaunchReport, TheReturnReportsTheSavedRunOnceAndNothingWithoutOne) {
    launch();
    ASSERT_TRUE(waitForEngine());
    ASSERT_TRUE(handedOver());
    // The start-up's own reports are not this case's subject.
    UserRegister::Instance().joinReports();
    ASSERT_TRUE(server_.clear());

    struct Case {
        int slot11;
        int launchReports;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{0, 0}, Case{7, 1}}) {
        SCOPED_TRACE(c.slot11);
        harness_->enterBackground();
        EDBManger::Instance().edb_db_set_single_val_type(c.slot11, EDBSettingSlot::Int::UseRecordWaiting);
        harness_->enterForeground();
        EXPECT_EQ(app_->coverView()->superview(), nullptr);
        EXPECT_TRUE(!app_->logImageView() || app_->logImageView()->superview() == nullptr);
        EXPECT_TRUE(!app_->advImageView() || app_->advImageView()->superview() == nullptr);
        // Every request the return made has had its answer.
        UserRegister::Instance().joinReports();
        const nlohmann::json got = received();
        EXPECT_EQ(ofType(got, "active"), c.launchReports) << got.dump();
        if (c.launchReports == 0) {
            EXPECT_TRUE(got.empty()) << got.dump();
        }
        EXPECT_EQ(EDBManger::Instance().edb_db_get_single_val(EDBSettingSlot::Int::UseRecordWaiting), 0);
        ASSERT_TRUE(server_.clear());
    }
}

}  // namespace
}  // namespace appshell
