// What an edit leaves of a record's sync state, in each of the four stores: a record the
// server has never acknowledged stays new, whatever the edit; one it holds is changed.
#include <gtest/gtest.h>

#include <string>

#include "RecordKinds.h"
#include "UserStoreCase.h"
#include "userdata/store/UserDataMarkIF.h"

namespace userdatatest {
namespace {

using namespace UserDataSyncState;

class EditStateTest : public UserStoreCase {};

// Stored state → state after an edit.
struct Transition {
    int32_t before, after;
};
constexpr Transition kEdits[] = {
    {New, New}, {NewSending, New}, {NewRefused, New},                     // never acknowledged
    {Changed, Changed}, {ChangedSending, Changed}, {InStep, Changed},     // held by the server
};

TEST_F(EditStateTest, AnEditKeepsANeverAcknowledgedRecordNewInEveryStore) {
    for (const RecordKind& kind : recordKinds()) {
        int n = 0;
        for (const Transition& t : kEdits) {
            const std::string id = std::string(kind.name) + std::to_string(t.before);
            SCOPED_TRACE(id);
            ASSERT_TRUE(kind.add(id, ++n, t.before));
            ASSERT_EQ(t.before, kind.state(id));
            // Every record so far waits for the server, a refused one too, unless in step.
            EXPECT_EQ(n - (t.before == InStep ? 1 : 0), kind.pending());
            ASSERT_TRUE(kind.edit(id, "改过"));
            EXPECT_EQ(t.after, kind.state(id));
            EXPECT_NE(std::string::npos, kind.fields(id).value_or("").find("改过"));
        }
    }
}

// A group's rename and its default flag edit its live marks; deleted ones stay deleted.
TEST_F(EditStateTest, AGroupsRenameAndDefaultFlagKeepItsNeverAcknowledgedMarksNew) {
    const Transition marks[] = {{New, New},           {NewSending, New}, {NewRefused, New},
                                {InStep, Changed},    {Changed, Changed}, {ChangedSending, Changed},
                                {Deleted, Deleted},   {DeletedSending, DeletedSending}};
    struct GroupEdit {
        const char* name;
        const char* groupName;
        int32_t isDefault;
    };
    for (const GroupEdit& g : {GroupEdit{"rename", "工作单位", 0}, GroupEdit{"default flag", "公司", 1}}) {
        SCOPED_TRACE(g.name);
        int n = 0;
        for (const Transition& t : marks) {
            const std::string id = std::string("M") + g.name + std::to_string(t.before);
            ASSERT_TRUE(recordKinds()[0].add(id, ++n, t.before));
        }
        // The marks' group: "公司" of the fresh file, made again after its rename.
        UserDataGroup group;
        group.iGroupID = UserDataMarkIF::GetGroupTypeByName("公司");
        group.GroupName = g.groupName;
        group.iSDefaultGroup = g.isDefault;
        ASSERT_EQ(0, UserDataMarkIF::UpdataGroupData(group));
        for (const Transition& t : marks)
            EXPECT_EQ(t.after, UserDataMarkIF::GetUserDataState(std::string("M") + g.name + std::to_string(t.before)))
                << t.before;
    }
}

}  // namespace
}  // namespace userdatatest
