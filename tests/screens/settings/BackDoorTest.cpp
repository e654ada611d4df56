// The diagnostics screen: the configuration in plain text, the debug switches and the
// data clearing, and the flags that outlive the screen.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "MoreScreensCase.h"

#include "engine/config/Config.h"
#include "engine/diag/DebugInfo.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/text/TextView.h"
#include "screens/settings/Cell_Set_BackDoor.h"

namespace pellox::test {
namespace {

// Drives the diagnostics screen through its table, switch and text view, with recorders in place
// of the engine. SetUp installs callbacks that append a word to log_, so the tests see which
// engine calls ran and in what order rather than what the calls do. Those callbacks belong to the
// screen's class and the draw bits to DebugInfo, so both outlive a screen and are put back in
// TearDown. Tests open the screen with openBackDoor, find rows by section and row, and read back
// texts, checkmarks or log_.
class BackDoorTest : public MoreScreensCase {
  protected:
    void SetUp() override {
        MoreScreensCase::SetUp();
        // Kept for TearDown, because the lambdas set below capture this fixture and must not stay
        // installed once it is gone.
        saved_ = Cell_Set_BackDoor::engineCalls();
        Cell_Set_BackDoor::EngineCalls calls;
        calls.clearViewData = [this] { log_.push_back("view"); };
        calls.clearMMData = [this] { log_.push_back("mm"); };
        calls.clearEyeData = [this] { log_.push_back("eye"); };
        calls.startPlayLog = [this] { log_.push_back("play"); };
        calls.closePlayLog = [this] { log_.push_back("stop"); };
        calls.startSaveLog = [this] { log_.push_back("record"); return true; };
        calls.stopSaveLog = [this] { log_.push_back("end record"); return true; };
        Cell_Set_BackDoor::setEngineCalls(calls);
        drawBits_ = DebugInfo::getDrawDebugInfoType();
    }
    void TearDown() override {
        setDrawBits(drawBits_);
        Cell_Set_BackDoor::setEngineCalls(saved_);
        MoreScreensCase::TearDown();
    }

    // The diagnostics screen, made as the about screen makes it.
    std::shared_ptr<Cell_Set_BackDoor> openBackDoor() {
        auto screen = CellBase::create<Cell_Set_BackDoor>();
        navi_->pushViewController_animated(screen, false);
        h->advance(ui::kNavigationTransitionMs + 50);
        return screen;
    }
    // Draw bits toggle: flips each bit that differs.
    static void setDrawBits(int bits) {
        // Going from 2 to 5 flips bit 1 (giving 3), then bit 2 (giving 1), then bit 4 (giving 5);
        // bit 8 already agrees and is left alone. The current value is read again for each bit,
        // and bits above 8 are not touched.
        for (int bit : {1, 2, 4, 8})
            if ((DebugInfo::getDrawDebugInfoType() & bit) != (bits & bit)) DebugInfo::setDrawDebugInfoType(bit);
    }
    std::string rowText(Cell_Set_BackDoor& screen, int section, int row) {
        // A row without a cell gives a text that no test expects, so it fails as a mismatch
        // instead of through a null pointer.
        ui::TableViewCell* cell = screen.switchTable()->cellForRowAtIndexPath(ui::IndexPath{section, row});
        return cell ? cell->textLabel()->text() : "<none>";
    }
    bool checked(Cell_Set_BackDoor& screen, int section, int row) {
        ui::TableViewCell* cell = screen.switchTable()->cellForRowAtIndexPath(ui::IndexPath{section, row});
        // False stands for an unchecked row and for a row without a cell alike.
        return cell && cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
    }

    Cell_Set_BackDoor::EngineCalls saved_;
    std::vector<std::string> log_;
    int drawBits_ = 0;
};

TEST_F(BackDoorTest, ConfigurationShowsInPlainTextWhetherScrambledOrNot) {
    const std::string plain = "$RESPATH,.\n$SERVICEKEY,0123456789abcdef0123456789abcdef\n$CONTACTWEIBO,峦汐导航\n";
    std::string scrambled = plain;
    // XOR with the same byte undoes itself, so the loader gets the text back by dropping the
    // two-character prefix, reversing and applying 0x5A again.
    for (char& c : scrambled) c = static_cast<char>(c ^ 0x5A);
    std::reverse(scrambled.begin(), scrambled.end());
    scrambled = "@!" + scrambled;
    const std::string folder = server_.folder() + "/backdoor";
    const std::string file = folder + "/PelloxConfig";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        std::string stored;
        bool keep;
        std::string shown;
    };
    for (const Case& c : {Case{"plain", plain, true, plain}, Case{"scrambled", scrambled, true, plain},
                          Case{"missing", plain, false, ""}}) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the load reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.stored;
        UPF_Config_Reset();
        ASSERT_EQ(0, UPF_Config_Load(file.c_str(), folder.c_str()));
        // Removed only after the load: the text view then has no file to show, while the key row
        // still carries the value loaded from it. The raw text and the rows therefore come from
        // different places.
        if (!c.keep) std::filesystem::remove(file);
        auto screen = openBackDoor();
        EXPECT_EQ(c.shown, screen->m_configTextView()->text());
        // Fatal on purpose, since the three-element range and the indexes below would run past a
        // shorter list.
        ASSERT_GE(screen->m_arrTitle.size(), 3u);
        EXPECT_EQ((std::vector<std::string>{"产品Key", "渠道", "BundleVersion"}),
                  std::vector<std::string>(screen->m_arrTitle.begin(), screen->m_arrTitle.begin() + 3));
        EXPECT_EQ("0123456789abcdef0123456789abcdef", screen->m_arrContext[0]);
        EXPECT_EQ("91", screen->m_arrContext[1]);
        EXPECT_EQ("", screen->m_arrContext[2]);  // no version file in the folder
        // rfind with position 0 can match only at the start, so this is a prefix test over the
        // titles.
        EXPECT_TRUE(std::none_of(screen->m_arrTitle.begin(), screen->m_arrTitle.end(),
                                 [](const std::string& t) { return t.rfind("EDB:", 0) == 0; }));
        EXPECT_TRUE(controlsClear(*h));
        popScreen();
    }
}

TEST_F(BackDoorTest, MatchingRowTogglesPrefetchThenMatchingBitsAndChecksBy2Only) {
    setDrawBits(2);
    auto screen = openBackDoor();
    EXPECT_TRUE(checked(*screen, 0, 3));
    ASSERT_TRUE(tapRow(*screen->switchTable(), 0, 3));
    // From 2, the tap flips bit 2 (giving 0) and then bit 4 (giving 4). The checkmark goes because
    // it follows bit 2, although bit 4 is now set.
    EXPECT_EQ(4, DebugInfo::getDrawDebugInfoType());
    EXPECT_FALSE(checked(*screen, 0, 3));
    ASSERT_TRUE(tapRow(*screen->switchTable(), 0, 2));
    // Only bit 1 is added here, 4 to 5, so the other row's bit stays as it was.
    EXPECT_EQ(5, DebugInfo::getDrawDebugInfoType());
    EXPECT_TRUE(checked(*screen, 0, 2));
}

TEST_F(BackDoorTest, ClearDataCallsTheThreeClearsInOrder) {
    auto screen = openBackDoor();
    ASSERT_TRUE(tapRow(*screen->switchTable(), 0, 1));
    EXPECT_EQ((std::vector<std::string>{"view", "mm", "eye"}), log_);
    EXPECT_EQ("清除数据ok", toastText());
}

TEST_F(BackDoorTest, PlaybackAndRecordingFlagsOutliveTheScreen) {
    auto screen = openBackDoor();
    EXPECT_EQ("播放", rowText(*screen, 0, 0));
    ASSERT_TRUE(tapRow(*screen->switchTable(), 0, 0));
    EXPECT_EQ("停止", rowText(*screen, 0, 0));
    // Starting playback leaves the recording switch off; the two flags are independent.
    EXPECT_FALSE(screen->m_switch()->isOn());
    screen->m_switch()->setOn(true);
    // The event is sent by hand, in place of the finger that would flip the switch.
    screen->m_switch()->sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
    popScreen();
    // This is a new screen object, so the switch position and the row text checked next must come
    // from state kept outside the first one.
    screen = openBackDoor();
    EXPECT_TRUE(screen->m_switch()->isOn());
    EXPECT_EQ("停止", rowText(*screen, 0, 0));
    ASSERT_TRUE(tapRow(*screen->switchTable(), 0, 0));
    EXPECT_EQ("播放", rowText(*screen, 0, 0));
    // Reopening the screen with both flags on adds no second "play" or "record", and leaving it
    // adds no "end record".
    EXPECT_EQ((std::vector<std::string>{"play", "record", "stop"}), log_);
}

}  // namespace
}  // namespace pellox::test
