// What an edit leaves of a record's sync state, in each of the four stores: a record the
// server has never acknowledged stays new, whatever the edit; one it holds is changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UserStoreCase.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"
#include "userdata/track/UserDataTrackManger.h"

namespace userdatatest {
namespace {

using namespace UserDataSyncState;

class EditStateTest : public UserStoreCase {};

// One store: a record stored under an id, the editor's save of it (the record read back,
// one field changed, saved as changed), and its state.
struct Kind {
    const char* name;
    std::function<bool(const std::string& id, int n)> add;
    std::function<bool(const std::string& id)> edit;
    std::function<int32_t(const std::string& id)> state;
    std::function<bool(int32_t state, const std::string& id)> setState;
    std::function<int32_t()> pending;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"mark",
         [](const std::string& id, int n) {
             UserDataCollectInf m;
             m.infoID = id;
             m.name = "南湖";
             m.groupName = std::string("公司");
             m.stPos = GeoLocation(1072742400 + n * 2560, 367718400);
             m.time = "1765000800.000000";
             m.state = New;
             return UserDataMarkIF::InsertUserData(m);
         },
         [](const std::string& id) {
             auto m = UserDataMarkIF::getUserDataWithInfoID(id);
             if (!m) return false;
             m->name = "南湖公园";
             m->state = Changed;
             return UserDataMarkIF::UpdateUserData(*m);
         },
         [](const std::string& id) { return UserDataMarkIF::GetUserDataState(id); },
         [](int32_t state, const std::string& id) { return UserDataMarkIF::UpdateUserDataState_uuID(state, id); },
         [] { return UserDataMarkIF::getNoSendMarkDataCnt(); }},
        {"destination",
         [](const std::string& id, int n) {
             UserDataHistoryDestInfo d;
             d.infoID = id;
             d.name = "北京站";
             d.stPos = GeoLocation(1073000000 + n * 2560, 367800000);
             d.time = "1765000900.000000";
             d.state = New;
             return UserDataHistoryDestIF::InsertUserData(d);
         },
         [](const std::string& id) {
             auto d = UserDataHistoryDestIF::getUserDataWithInfoID(id);
             if (!d) return false;
             d->Address = "东城区";
             d->state = Changed;
             return UserDataHistoryDestIF::UpdateUserData(*d);
         },
         [](const std::string& id) { return UserDataHistoryDestManger::Instance().getUserDataState(id); },
         [](int32_t state, const std::string& id) { return UserDataHistoryDestManger::Instance().updateUserDataState(state, id); },
         [] { return UserDataHistoryDestIF::getNoSendHistoryDestDataCnt(); }},
        {"camera",
         [](const std::string& id, int n) {
             userEeyeInfo e;
             e.infoID = id;
             e.name = "限速电子眼";
             e.category = UserDataCategory::Eeye;
             e.code = 4;
             e.speed = 60;
             e.dir = -1.0f;
             e.stPos = GeoLocation(1073100000 + n * 2560, 367900000);
             e.time = "1765001000.000000";
             e.state = New;
             return UserDataEeyeIF::InsertUserData(e);
         },
         [](const std::string& id) {
             auto e = UserDataEeyeIF::getUserDataWithInfoID(id);
             if (!e) return false;
             e->speed = 80;
             e->state = Changed;
             return UserDataEeyeIF::UpdateUserData(*e);
         },
         [](const std::string& id) { return UserDataEeyeCache::Instance().getUserDataState(id); },
         [](int32_t state, const std::string& id) { return UserDataEeyeCache::Instance().updateUserDataState(state, id); },
         [] { return UserDataEeyeIF::getNoSendEyeDataCnt(); }},
        {"track",
         [](const std::string& id, int n) {
             userTrackInfo t;
             t.infoID = id;
             t.name = "足迹";
             t.start_time = "1765000000.000000";
             t.travel_time = 61000;
             t.distince = 1200;
             t.points = "1072742400 367718400" + std::to_string(1072745000 + n) + " 367720000";
             t.state = New;
             return UserDataTrackIF::InsertUserData(t);
         },
         [](const std::string& id) {
             userTrackInfo t;
             if (!UserDataTrackIF::GetUserDataByUUID_uuid(t, id)) return false;
             t.name = "上班路";
             t.state = Changed;
             return UserDataTrackIF::UpdateUserData(t);
         },
         [](const std::string& id) { return UserDataTrackManger::Instance().getUserDataState(id); },
         [](int32_t state, const std::string& id) { return UserDataTrackManger::Instance().updateUserDataState(state, id); },
         [] { return UserDataTrackIF::getNoSendTrackDataCnt(); }},
    };
    return all;
}

// Stored state → state after an edit.
struct Transition {
    int32_t before, after;
};
constexpr Transition kEdits[] = {
    {New, New}, {NewSending, New}, {NewRefused, New},                     // never acknowledged
    {Changed, Changed}, {ChangedSending, Changed}, {InStep, Changed},     // held by the server
};

TEST_F(EditStateTest, AnEditKeepsANeverAcknowledgedRecordNewInEveryStore) {
    for (const Kind& kind : kinds()) {
        int n = 0;
        for (const Transition& t : kEdits) {
            const std::string id = std::string(kind.name) + std::to_string(t.before);
            SCOPED_TRACE(id);
            ASSERT_TRUE(kind.add(id, ++n));
            ASSERT_TRUE(kind.setState(t.before, id));
            ASSERT_EQ(t.before, kind.state(id));
            // Every record so far waits for the server, a refused one too, unless in step.
            EXPECT_EQ(n - (t.before == InStep ? 1 : 0), kind.pending());
            ASSERT_TRUE(kind.edit(id));
            EXPECT_EQ(t.after, kind.state(id));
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
            ASSERT_TRUE(kinds()[0].add(id, ++n));
            ASSERT_TRUE(kinds()[0].setState(t.before, id));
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
