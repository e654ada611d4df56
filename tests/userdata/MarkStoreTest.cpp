// The point record, the account folders, the sync times, and marks with their groups.
#include <gtest/gtest.h>

#include <filesystem>

#include "UserStoreCase.h"
#include "engine/db/DataBaseTemplate.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataInfo.h"
#include "userdata/store/UserDataMarkIF.h"

namespace userdatatest {
namespace {

namespace fs = std::filesystem;

// Adds nothing to UserStoreCase. The cases rely on its folder_ and on a store that starts with
// just the two groups 512 and 768.
class MarkStoreTest : public UserStoreCase {};

// Builds an unsent mark with neither an id nor a group name, so a test that needs one sets it
// before inserting. The default type 512 is that of the home group.
UserDataCollectInf markAt(const std::string& name, int32_t lon, int32_t lat, int32_t type = 512) {
    UserDataCollectInf m;
    m.name = name;
    m.iType = type;
    m.stPos = GeoLocation(lon, lat);
    m.time = "1700000000.000000";
    m.state = UserDataSyncState::New;
    return m;
}

// Lists the types in the order the store returns them, and the comparisons below depend on that
// order. A failed read gives an empty list, which shows up as a mismatch instead of a crash.
std::vector<int32_t> groupTypes() {
    std::vector<int32_t> types;
    for (const UserDataGroup& g : UserDataMarkIF::GetUserGroupData().value_or(std::vector<UserDataGroup>{}))
        types.push_back(g.iGroupID);
    return types;
}

int addGroup(const std::string& name) {
    UserDataGroup g;
    g.GroupName = name;
    return UserDataMarkIF::InsertGroupData(g);
}

// init() gives type 0 and clear() gives -1. Once the type is set back to 0 the two records compare
// equal, so clear() must also have emptied the name and the position.
TEST(UserDataInfoTest, NewAndClearedDifferOnlyInTypeAndCopiesAreIndependent) {
    UserDataInfo fresh = UserDataInfo::init();
    UserDataInfo cleared;
    cleared.setStrName("天安门");
    cleared.setStLocation(GeoLocation(5, 6));
    cleared.clear();
    EXPECT_EQ(fresh.iType(), 0);
    EXPECT_EQ(cleared.iType(), -1);
    cleared.setIType(0);
    EXPECT_EQ(fresh, cleared);

    UserDataInfo source;
    source.setStrName("西单");
    source.setStLocation(GeoLocation(1, 2));
    // The copy is changed in its name and the source in its position, so sharing in either
    // direction would show.
    const std::unique_ptr<UserDataInfo> copy = source.copyWithZone();
    copy->setStrName("东单");
    source.setStLocation(GeoLocation(3, 4));
    EXPECT_EQ(source.strName(), "西单");
    EXPECT_EQ(copy->stLocation(), GeoLocation(1, 2));

    UserDataInfo target = UserDataInfo::init();
    UserDataInfo empty;
    empty.clear();
    target.copyValue(empty);
    EXPECT_EQ(target.iType(), -1);
    EXPECT_EQ(target.stLocation(), GeoLocation());
    EXPECT_TRUE(target.strName().empty() && target.strInfoID().empty());
}

TEST_F(MarkStoreTest, AccountNamesThatLeaveTheDataFolderAreRefused) {
    DBManger& manager = DBManger::Instance();
    // The last name needs its explicit length: without it the literal would end at the zero byte
    // and become "a", an ordinary folder name.
    for (const std::string& bad : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                  std::string("../x"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(manager.changeUserSoreDB(bad)) << bad;
        EXPECT_EQ(UserDataMarkIF::GetUserDataCnt(), 0) << "no file open: statements fail";
    }
    // A folder planted as a link to elsewhere is not followed.
    edbfixture::TempFolder elsewhere;
    // The link has an acceptable name, so only a look at what it is can refuse it. The empty
    // target then shows that no store was created through it.
    fs::create_directory_symlink(elsewhere.path(), folder_.path() / "linked");
    EXPECT_FALSE(manager.changeUserSoreDB("linked"));
    EXPECT_FALSE(fs::exists(elsewhere.path() / kUserStoreFileName));

    // A good name still opens a store after all the refusals, and its new file starts with the two
    // default groups.
    ASSERT_TRUE(manager.changeUserSoreDB("张三"));
    EXPECT_TRUE(fs::exists(folder_.path() / "张三" / kUserStoreFileName));
    EXPECT_EQ(groupTypes(), (std::vector<int32_t>{512, 768}));
}

TEST_F(MarkStoreTest, SyncTimesRoundTripPerCategory) {
    UserDataCache& cache = UserDataCache::Instance();
    // A category never written reads as 0.0.
    EXPECT_EQ(cache.getDataTimeStampWithCategory("marker"), 0.0);
    EXPECT_TRUE(cache.updateDataTimeStamp_category(1700000000.25, "marker"));
    // The second write replaces the first for the same category, and the later write to "dest"
    // must leave it alone. The fractions .25 and .5 show that parts of a second survive.
    EXPECT_TRUE(cache.updateDataTimeStamp_category(1700000001.5, "marker"));
    EXPECT_TRUE(cache.updateDataTimeStamp_category(12.0, "dest"));
    EXPECT_DOUBLE_EQ(cache.getDataTimeStampWithCategory("marker"), 1700000001.5);
    EXPECT_DOUBLE_EQ(cache.getDataTimeStampWithCategory("dest"), 12.0);
}

TEST_F(MarkStoreTest, AFreshFileHoldsHomeAndOfficeOnce) {
    const auto groups = UserDataMarkIF::GetUserGroupData();
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 2u);
    EXPECT_EQ((*groups)[0].GroupName, "家");
    EXPECT_EQ((*groups)[0].iSDefaultGroup, 1);
    EXPECT_EQ((*groups)[1].GroupName, "公司");
    EXPECT_EQ((*groups)[1].iSDefaultGroup, 0);
    {
        // Creating the tables again on a file that already has them must not add the two groups a
        // second time, so the count below stays 2. The braces end the session before the store is
        // used again.
        DBManger::Session s = DBManger::Instance().session();
        UserDataMarkManger::createTable(s.db());
    }
    EXPECT_EQ(UserDataMarkManger::Instance().getGroupCount(), 2);
    UserDataGroup def;
    ASSERT_TRUE(UserDataMarkManger::Instance().getDefualtGroupInfo(def));
    EXPECT_EQ(def.iGroupID, 512);
}

// Group types as groups come and go.
TEST_F(MarkStoreTest, NewGroupsTakeTheLowestFreeType) {
    // The rows build on each other: each starts from the groups the row before it left, so their
    // order matters. Types go up in steps of 256 from 512. With 1024 deleted, 512, 768 and 1280
    // remain, and "C" gets 1024 rather than 1536.
    struct Step {
        const char* add;     // a group to add, or null
        int32_t remove;      // a type to delete, or 0
        int result;          // of the add
        std::vector<int32_t> types;
    };
    const Step steps[] = {
        {"A", 0, 0, {512, 768, 1024}},
        {"B", 0, 0, {512, 768, 1024, 1280}},
        {nullptr, 1024, 0, {512, 768, 1280}},
        {"C", 0, 0, {512, 768, 1024, 1280}},  // the gap is filled
        {"C", 0, -1, {512, 768, 1024, 1280}},  // a name taken
        {nullptr, 768, 0, {512, 1024, 1280}},
        {"D", 0, 0, {512, 768, 1024, 1280}},
    };
    for (const Step& step : steps) {
        if (step.add) {
            EXPECT_EQ(addGroup(step.add), step.result) << step.add;
        }
        if (step.remove) {
            UserDataGroup g;
            g.iGroupID = step.remove;
            EXPECT_EQ(UserDataMarkIF::DeleteGroupData(g), 0);
        }
        EXPECT_EQ(groupTypes(), step.types) << (step.add ? step.add : "delete");
    }
    // The table leaves four groups, so these six bring the store to its limit of ten.
    for (const char* name : {"E", "F", "G", "H", "I", "J"}) EXPECT_EQ(addGroup(name), 0) << name;
    EXPECT_EQ(UserDataMarkManger::Instance().getGroupCount(), 10);
    EXPECT_EQ(addGroup("K"), -1) << "an 11th group";
    EXPECT_EQ(UserDataMarkManger::Instance().getGroupCount(), 10);
    // A name that no group has falls back to 512 instead of reporting an error.
    EXPECT_EQ(UserDataMarkIF::GetGroupTypeByName("nobody's"), 512);
}

TEST_F(MarkStoreTest, AMarkNamingAnUnknownGroupCreatesIt) {
    // The mark carries type 512 from markAt, but its group name decides: the new group gets 1024,
    // the first type free after 512 and 768, and the mark is filed there.
    UserDataCollectInf m = markAt("颐和园", 1060000000, 360000000);
    m.groupName = "景点";
    ASSERT_TRUE(UserDataMarkIF::InsertUserData(m));
    EXPECT_EQ(UserDataMarkIF::GetGroupTypeByName("景点"), 1024);
    const auto marks = UserDataMarkIF::GetUserGroupData(1024);
    ASSERT_TRUE(marks);
    ASSERT_EQ(marks->size(), 1u);
    EXPECT_EQ(marks->front().groupName.value_or(""), "景点");
    // The mark was inserted without an id, so the store made one of 32 characters.
    EXPECT_EQ(marks->front().infoID.size(), 32u);
}

TEST_F(MarkStoreTest, RenamingAGroupChangesItsLiveMarksAndDeletingDeletesThemAll) {
    UserDataCollectInf fresh = markAt("a", 1060000000, 360000000, 768);
    UserDataCollectInf synced = markAt("b", 1060010000, 360000000, 768);
    UserDataCollectInf gone = markAt("c", 1060020000, 360000000, 768);
    UserDataCollectInf other = markAt("d", 1060030000, 360000000, 512);
    for (UserDataCollectInf* m : {&fresh, &synced, &gone, &other}) {
        // One letter and 31 zeros give 32 characters, the length of the ids the store makes. Fixed
        // ids let each mark's state be looked up later.
        m->infoID = m->name + std::string(31, '0');
        ASSERT_TRUE(UserDataMarkIF::InsertUserData(*m));
    }
    UserDataMarkIF::UpdateUserDataState_uuID(UserDataSyncState::InStep, synced.infoID);
    // With false the mark stays in the store as a deleted one, and its state can still be read as
    // 32.
    UserDataMarkIF::DeleteUserData_deleteForever(gone, false);

    UserDataGroup office;
    office.iGroupID = 768;
    office.GroupName = "单位";
    // The type picks the group and the name is the new value. Only the synced mark moves to 64:
    // the new one stays 16, the deleted one stays 32, and the one in group 512 is untouched.
    ASSERT_EQ(UserDataMarkIF::UpdataGroupData(office), 0);
    EXPECT_EQ(UserDataMarkIF::GetUserDataState(fresh.infoID), 16) << "a mark never sent stays new";
    EXPECT_EQ(UserDataMarkIF::GetUserDataState(synced.infoID), 64);
    EXPECT_EQ(UserDataMarkIF::GetUserDataState(gone.infoID), 32);
    EXPECT_EQ(UserDataMarkIF::GetUserDataState(other.infoID), 16);
    EXPECT_EQ(UserDataMarkIF::GetGroupNameByType(768).value_or(""), "单位");

    ASSERT_EQ(UserDataMarkIF::DeleteGroupData(office), 0);
    for (const auto* m : {&fresh, &synced, &gone}) EXPECT_EQ(UserDataMarkIF::GetUserDataState(m->infoID), 32);
    EXPECT_EQ(UserDataMarkIF::GetUserDataCnt(), 1);
    // The three deletions and the new mark in group 512 all still wait to be sent, though only
    // that last mark counts as live.
    EXPECT_EQ(UserDataMarkIF::getNoSendMarkDataCnt(), 4);
}

TEST_F(MarkStoreTest, PositionsAndQuotedTextsRoundTrip) {
    struct Case {
        int32_t lon, lat;
    };
    // The quotes, the semicolon and the comment dashes would break a statement that had the text
    // pasted in unescaped.
    const std::string awkward = "O'Brien \"家\"; drop table UserMark; --";
    // At about 9.2 units to a millionth of a degree, the first pair is near 116 and 40 degrees and
    // the last near 100 and -25. The middle pair is smaller than one stored step, on either side
    // of zero.
    for (const Case c : {Case{1072000001, 367777469}, Case{-1, 1}, Case{921600000, -230400000}}) {
        UserDataCollectInf m = markAt(awkward, c.lon, c.lat);
        m.Address = "'";
        m.infoID = "";
        ASSERT_TRUE(UserDataMarkIF::InsertUserData(m));
        const auto all = UserDataMarkIF::getUserAllMarkData();
        ASSERT_TRUE(all);
        // Earlier rounds leave their marks in the store, so the one just inserted is taken from
        // the end of the list.
        const UserDataCollectInf& back = all->back();
        EXPECT_EQ(back.name, awkward);
        EXPECT_EQ(back.Address, "'");
        EXPECT_EQ(back.stPos.longitude, userstore::quantize(c.lon));
        EXPECT_EQ(back.stPos.latitude, userstore::quantize(c.lat));
        EXPECT_LE(std::abs(back.stPos.longitude - c.lon), 10) << "a millionth of a degree is 9.2 units";
        // The lookup has only the name and the stored position to go by, and fills in the id of
        // the mark it finds.
        UserDataCollectInf again = markAt(awkward, back.stPos.longitude, back.stPos.latitude);
        EXPECT_TRUE(UserDataMarkIF::CheckUserData(again)) << "found in its quantised form";
        EXPECT_EQ(again.infoID, back.infoID);
    }
}

TEST_F(MarkStoreTest, AMarkWithoutIdMatchingALiveMarkRewritesThatMark) {
    UserDataCollectInf first = markAt("西直门", 1060000000, 360000000);
    ASSERT_TRUE(UserDataMarkIF::InsertUserData(first));
    const std::string id = UserDataMarkIF::getUserAllMarkData()->front().infoID;
    // Marking the first one as synced lets the state check below show that the second insert
    // really wrote its own state.
    UserDataMarkIF::UpdateUserDataState_uuID(UserDataSyncState::InStep, id);

    // Same name and position but no id, so this insert has to find the stored mark and keep its id
    // instead of adding a second row.
    UserDataCollectInf again = markAt("西直门", 1060000000, 360000000);
    again.appraise = "new note";
    again.state = UserDataSyncState::Changed;
    ASSERT_TRUE(UserDataMarkIF::InsertUserData(again));
    const auto all = UserDataMarkIF::getUserAllMarkData();
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front().appraise, "new note") << "written, not silently dropped";
    EXPECT_EQ(all->front().state, 64);
    EXPECT_EQ(all->front().infoID, id);
}

}  // namespace
}  // namespace userdatatest
