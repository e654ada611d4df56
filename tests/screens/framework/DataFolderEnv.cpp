// One data folder for the whole run, configured before anything opens the settings
// store (which keeps the folder it first saw for the life of the process).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/settings/EDBManger.h"

namespace {

class DataFolderEnv : public ::testing::Environment {
  public:
    void SetUp() override {
        folder_ = std::make_unique<edbfixture::TempFolder>();
        const std::filesystem::path bundle = folder_->path() / "bundle";
        std::filesystem::create_directories(bundle);
        const std::string config = folder_->file("PelloxConfig");
        std::ofstream(config) << "$RESPATH,bundle\n$EDBPATH,edb\n$SERVICEKEY,0123456789abcdef0123456789abcdef\n";
        ASSERT_EQ(0, UPF_Config_Load(config.c_str(), bundle.c_str()));
        EDBManger::Instance();
    }

  private:
    std::unique_ptr<edbfixture::TempFolder> folder_;
};

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new DataFolderEnv);

}  // namespace
