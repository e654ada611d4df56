#include "MigrationCase.h"

#include <fstream>
#include <iterator>

#include "engine/edb/EDB.h"
#include "engine/settings/EDBManger.h"
#include "userdata/content/UserRegister.h"
#include "userdata/migrate/DataCompatibl.h"

namespace userdatatest {

void MigrationCase::SetUp() {
    UserStoreCase::SetUp();
    useTimeZone("Asia/Shanghai");
    settings_ = std::make_unique<EDBManger>(folder_.file("setting"));
    ids_ = std::make_unique<UserRegistEDB>(*settings_);
    DataCompatibl::useIdentityStore(ids_.get());
}

void MigrationCase::TearDown() {
    DataCompatibl::useIdentityStore(nullptr);
    EDB_Close();
    ids_.reset();
    settings_.reset();
    UserStoreCase::TearDown();
}

void MigrationCase::start() { DataCompatiblSerivce::checkDataCompatibl(folder_.slash()); }

bool MigrationCase::exists(const std::string& relative) const {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(folder_.file(relative), error));
}

std::string MigrationCase::read(const std::string& relative) const {
    std::ifstream in(folder_.file(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MigrationCase::deviceId() {
    DeviceRegisterInfo info;
    return ids_->EDB_getUserRegisterInfo(&info) ? info.uuid : "";
}

}  // namespace userdatatest
