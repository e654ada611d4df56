/*
 * Gives each migration test a device folder of its own and points the process-wide stores at it.
 * useDevice() can run several times in one test; start() then checks the current folder, and the
 * readers look at what is left there. The identity store is shared as a raw pointer, so it is
 * withdrawn before its owner goes.
 */
#include "MigrationCase.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/edb/EDB.h"
#include "engine/settings/EDBManger.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/content/UserRegister.h"
#include "userdata/migrate/DataCompatibl.h"

namespace userdatatest {

MigrationCase::MigrationCase() = default;
MigrationCase::~MigrationCase() = default;

void MigrationCase::SetUp() {
    UserStoreCase::SetUp();
    useTimeZone("Asia/Shanghai");
    useDevice("device");
}

std::string MigrationCase::useDevice(const std::string& name) {
    // Withdrawn first, or DataCompatibl would keep a pointer to a destroyed object. ids_ is built
    // on *settings_, so it is also released before it.
    DataCompatibl::useIdentityStore(nullptr);
    ids_.reset();
    settings_.reset();
    data_ = folder_.slash() + name + "/Documents/EDB/";
    std::filesystem::create_directories(data_);
    DBManger::Instance().useDataFolder(data_);
    UserQJEDBManger::Instance().useDataFolder(data_);
    settings_ = std::make_unique<EDBManger>(data_ + "setting");
    ids_ = std::make_unique<UserRegistEDB>(*settings_);
    DataCompatibl::useIdentityStore(ids_.get());
    return data_;
}

void MigrationCase::TearDown() {
    DataCompatibl::useIdentityStore(nullptr);
    EDB_Close();
    ids_.reset();
    settings_.reset();
    UserQJEDBManger::Instance().useDataFolder("");
    UserStoreCase::TearDown();
}

void MigrationCase::start() { DataCompatiblSerivce::checkDataCompatibl(data_); }

bool MigrationCase::exists(const std::string& relative) const {
    std::error_code error;
    // Looks at the link itself, so a link counts as present even when its target is gone.
    return std::filesystem::exists(std::filesystem::symlink_status(data_ + relative, error));
}

std::string MigrationCase::read(const std::string& relative) const {
    // A missing file reads as an empty string, just like an empty one.
    std::ifstream in(data_ + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MigrationCase::deviceId() {
    DeviceRegisterInfo info;
    return ids_->EDB_getUserRegisterInfo(&info) ? info.uuid : "";
}

}  // namespace userdatatest
