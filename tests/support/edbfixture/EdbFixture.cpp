/*
 * Builds the files of an older data folder for tests: SQLite stores whose names and other free
 * text are in GBK, and small text files beside them. The sample functions give plain structs,
 * writeUserData() and writeTrackData() turn them into tables through Db, and
 * writePreviousVersionFolder() calls both and adds the rest of the folder. Failures of SQLite are
 * gathered in Db and come back as false, while text that cannot be converted throws.
 */
#include "edbfixture/EdbFixture.h"

#include <iconv.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace edbfixture {

namespace {

// Converts in one call, so the output must have room for the whole result. Empty input gives an
// empty string.
std::string convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    // Four times the input is ample both ways: a Chinese character of two bytes in GBK takes three
    // in UTF-8, so 2 bytes of input get 12 bytes of room.
    std::string out(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Closed before the result is looked at, so that the throw below does not leak the descriptor.
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv failed");
    // dstLeft is the room not used; what remains is the converted length.
    out.resize(out.size() - dstLeft);
    return out;
}

// One new database file and a flag that stays false after the first failure. Later calls then do
// nothing, so a writer can issue all its statements and ask ok() once at the end. A commit skipped
// that way leaves the transaction open, and closing the database rolls it back.
class Db {
public:
    explicit Db(const std::string& file) {
        // Starts from no file, since a "create table" would fail on one left by an earlier call.
        std::filesystem::remove(file);
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ok_ = false;
    }
    // Also right after a failed open: SQLite may still give a handle then, and closing a null one
    // does nothing.
    ~Db() { sqlite3_close(db_); }
    bool ok() const { return ok_; }

    void exec(const std::string& sql) {
        if (ok_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ok_ = false;
    }

    // Binds ints and texts in order; texts are given already encoded.
    struct Arg {
        bool isText;
        long long i;
        std::string t;
        // Not explicit, so that a call can list ints and strings together in one braced list.
        Arg(int v) : isText(false), i(v) {}
        Arg(std::string v) : isText(true), i(0), t(std::move(v)) {}
    };
    void run(const char* sql, const std::vector<Arg>& args) {
        if (!ok_) return;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            ok_ = false;
            return;
        }
        for (size_t i = 0; i < args.size(); ++i) {
            // SQLite numbers its parameters from 1: args[0] goes to the first question mark.
            const int n = static_cast<int>(i) + 1;
            if (args[i].isText) {
                // The length is passed because the bytes are GBK and SQLite stores them as they
                // are, without checking the encoding. A reader has to convert them back.
                sqlite3_bind_text(s, n, args[i].t.data(), static_cast<int>(args[i].t.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(s, n, args[i].i);
            }
        }
        // Only a statement that returns no rows ends in SQLITE_DONE at the first step, so a select
        // would count as a failure here.
        if (sqlite3_step(s) != SQLITE_DONE) ok_ = false;
        sqlite3_finalize(s);
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = true;
};

// Shared by "poi" and "userpoi", which have the same columns. The table name is joined into the
// SQL because a name cannot be a bound parameter.
void writePoints(Db& db, const char* table, const std::vector<OldPoint>& points) {
    db.exec(std::string("create table ") + table +
            "(type integer, lon integer, lat integer, name TEXT, addrname TEXT, postcode TEXT, "
            "tel TEXT, appraise TEXT, time TEXT);");
    const std::string sql = std::string("insert into ") + table +
                            " (type, lon, lat, name, addrname, postcode, tel, appraise, time) "
                            "values (?,?,?,?,?,?,?,?,?);";
    for (const OldPoint& p : points) {
        // The order must follow the column list above. The time goes in unconverted: timeText()
        // makes digits only, which are the same bytes in GBK.
        db.run(sql.c_str(), {p.type, p.lon, p.lat, toGBK(p.name), toGBK(p.addrname), toGBK(p.postcode),
                             toGBK(p.tel), toGBK(p.appraise), p.time});
    }
}

}  // namespace

std::string toGBK(const std::string& utf8) { return convert("GBK", "UTF-8", utf8); }
std::string fromGBK(const std::string& gbk) { return convert("UTF-8", "GBK", gbk); }

// 2012, 3, 1, 8, 0, 0 gives "20120301080000". With the zero padding, texts of four-digit years
// sort in order of time.
std::string timeText(int year, int month, int day, int hour, int minute, int second) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
    return buf;
}

// Packs each point into 20 characters with no separator, so a reader must cut by position. A value
// has to fit in ten characters with its sign: 1071543168 fills its field exactly, and -5 gets
// eight spaces before it. Three points make 60 characters.
std::string trackLoc(const std::vector<std::pair<int, int>>& points) {
    std::string loc;
    char buf[32];
    for (const auto& [lon, lat] : points) {
        std::snprintf(buf, sizeof buf, "%10d%10d", lon, lat);
        loc += buf;
    }
    return loc;
}

OldUserData sampleUserData() {
    // Around central Beijing, in 1/2560 arc-second.
    const int lon = 1071543168;
    // Divided by 2560 * 3600 this is about 39.88 degrees north, and lon is about 116.27 degrees
    // east.
    const int lat = 367566336;
    OldUserData d;
    // Types 2 and 4096 come twice, so a query by type can give more than one row. The members not
    // set here get no table in writeUserData().
    d.poi = std::vector<OldPoint>{
        {1, lon, lat, "东单路口", "东城区东单北大街", "100005", "", "", timeText(2012, 3, 1, 8, 0, 0)},
        {2, lon + 100, lat, "全聚德烤鸭店", "前门大街30号", "100051", "010-65112418", "好吃",
         timeText(2012, 3, 2, 12, 30, 0)},
        {2, lon + 200, lat, "东来顺饭庄", "王府井大街198号", "", "", "", timeText(2012, 3, 3, 18, 0, 0)},
        {4, lon + 300, lat, "旧书店", "", "", "", "", timeText(2012, 3, 4, 9, 0, 0)},
        {8, lon + 400, lat, "老王家", "朝阳区", "", "13800000000", "", timeText(2012, 3, 5, 10, 0, 0)},
        {16, lon + 500, lat, "工人体育馆", "工体北路", "", "", "", timeText(2012, 3, 6, 20, 0, 0)},
        {2048, lon + 600, lat, "天坛公园", "天坛路甲1号", "", "", "", timeText(2012, 3, 7, 7, 0, 0)},
        {4096, lon + 700, lat, "北京南站", "丰台区", "", "", "", timeText(2012, 3, 8, 6, 0, 0)},
        {4096, lon + 800, lat, "首都机场", "顺义区", "", "", "", timeText(2012, 3, 9, 6, 0, 0)},
        {512, lon + 900, lat, "家里", "海淀区", "", "", "", timeText(2012, 3, 10, 22, 0, 0)},
    };
    d.setting = std::vector<std::pair<int, std::string>>{{8, std::string("iPhone,4.2,") + kOldDeviceId}};
    return d;
}

OldTrackData sampleTrackData() {
    OldTrackData d;
    // No count is given, so writeTrackData() stores the number of points, 3 here and 2 for the
    // next track.
    d.tracks.push_back({1, 1800, 12500, "上班路线", timeText(2012, 4, 1, 8, 0, 0),
                        {{1071543168, 367566336}, {1071543268, 367566436}, {1071543368, 367566536}},
                        std::nullopt});
    // The point {-5, 12} puts a negative and a short number through the padding of trackLoc().
    d.tracks.push_back({2, 600, 3000, "周末郊游", timeText(2012, 4, 7, 9, 30, 0),
                        {{1071000000, 367000000}, {-5, 12}},
                        std::nullopt});
    return d;
}

// Fills "userpoi" and its groups and leaves "poi" unset, unlike sampleUserData(), and adds the
// account tables. The second account has no login settings and no tokens.
OldUserData sampleMigrationData() {
    const int lon = 1071543168;
    const int lat = 367566336;
    OldUserData d;
    // A point belongs to the group with its type. The three points of type 3840 below have no row
    // here.
    d.poigroup = std::vector<OldGroup>{{256, 0, "我的电子眼"}, {512, 1, "家"}, {768, 0, "公司"}, {1024, 0, "朋友"}};
    d.userpoi = std::vector<OldPoint>{
        {512, lon, lat, "我家", "海淀区学院路1号", "100083", "010-62000000", "", timeText(2012, 3, 1, 8, 0, 0)},
        {768, lon + 100, lat, "公司", "朝阳区建国路88号", "100022", "", "上班", timeText(2012, 3, 2, 12, 30, 0)},
        {768, lon + 200, lat, "公司食堂", "朝阳区建国路88号", "", "", "", timeText(2012, 3, 3, 18, 0, 0)},
        {1024, lon + 300, lat, kLongOldName, kLongOldName, "100080", "13800000000",
         "他家楼下的小饭馆很好吃，周末常去那里聚会聊天", timeText(2012, 3, 4, 9, 15, 30)},
        {3840, lon + 400, lat, "北京南站", "丰台区永外大街车站路12号", "", "", "", timeText(2012, 3, 5, 10, 0, 0)},
        {3840, lon + 500, lat, "首都机场", "顺义区", "", "", "", timeText(2012, 3, 6, 20, 0, 0)},
        {3840, lon + 600, lat, kLongOldName, "", "", "", "", timeText(2012, 3, 7, 7, 0, 0)},
        {256, lon + 700, lat, "学院路测速", "", "", "", "", timeText(2012, 3, 8, 6, 0, 0)},
        {256, lon + 800, lat, "四环闯红灯", "", "", "", "", timeText(2012, 3, 9, 6, 0, 0)},
    };
    d.setting = std::vector<std::pair<int, std::string>>{{8, std::string("iPhone,4.2,") + kOldDeviceId}};
    d.accounts = std::vector<std::string>{"old_user@example.com", "张三"};
    d.userSettings = std::vector<OldLoginSetting>{{1, 0, "old_user@example.com", kOldPassword, 1}};
    d.oauth = std::vector<OldOauth>{{"old_user@example.com", kOldAccessToken, kOldRefreshToken, 1400000000}};
    return d;
}

// The first two are written as real databases, the others as short texts. No name is in more than
// one of the three lists.
const std::vector<std::string> kPreviousObsoleteNames = {
    "userdata.db", "usertrack.db", "SrchDB.db", "citycode.db", "log.png", "RGDB", "eyeedata.db",
    "advertisement.db", "feedback3.db", "chatrecord.db", "servermessage.db", "AreaInf.db", "public/RGDB"};
// Several are close to names in the other lists, such as "userdata.db.bak" and "SrchDB-journal",
// so matching by the start of a name would take the wrong files.
const std::vector<std::string> kPreviousUnknownNames = {
    "matchlog_20120301.txt", "mm.log", "SrchDB-journal", "userdata.db.bak", "logs/gps.nmea", "logs/setting.txt"};
const std::vector<std::string> kCurrentNames = {
    "SrchDB", "citycode", "advertisement", "feedback3", "servermessage", "mapview", "mm", "eeye", "AreaInf",
    "version.txt", "UseAndStudyList.plist", "longin", "UserService", "public/UserSore.db"};

namespace {

bool writeText(const std::string& file, const std::string& text) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose() comes first so that the file is closed after a short write too; its own result
    // counts because buffered bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// The folder must end with a slash, as names are simply appended to it. After the first failure
// the remaining files are not written.
bool writePreviousVersionFolder(const std::string& folder, const PreviousFolder& what) {
    std::error_code error;
    std::filesystem::create_directories(folder + "public", error);
    std::filesystem::create_directories(folder + "logs", error);
    if (error) return false;
    bool ok = writeUserData(folder + "userdata.db", what.userData) && writeTrackData(folder + "usertrack.db", what.tracks);
    for (const std::string& name : kPreviousObsoleteNames) {
        // These two are the databases written just above; a text here would overwrite them.
        if (name != "userdata.db" && name != "usertrack.db") ok = ok && writeText(folder + name, "old " + name);
    }
    for (const std::string& name : kPreviousUnknownNames) ok = ok && writeText(folder + name, "kept " + name);
    if (what.currentFiles) {
        // The stores that the cases open make their own files.
        for (const std::string& name : kCurrentNames) {
            if (name != "public/UserSore.db" && name != "longin") ok = ok && writeText(folder + name, "current " + name);
        }
    }
    if (!what.outside.empty()) {
        // A link to a folder elsewhere lets a test see whether work on this folder reaches through
        // it. It cannot be made if "linked" already exists.
        std::filesystem::create_directory_symlink(what.outside, folder + "linked", error);
        ok = ok && !error;
    }
    return ok;
}

// An unset member leaves its table out, while one set to an empty list makes the table without
// rows, so a test can have either case. All of it is one transaction: after a failed statement
// nothing is committed and the result is false.
bool writeUserData(const std::string& file, const OldUserData& data) {
    Db db(file);
    db.exec("begin transaction;");
    if (data.poi) writePoints(db, "poi", *data.poi);
    if (data.poigroup) {
        db.exec("create table poigroup(type integer, def integer, name TEXT);");
        for (const OldGroup& g : *data.poigroup) {
            db.run("insert into poigroup (type, def, name) values (?,?,?);", {g.type, g.def, toGBK(g.name)});
        }
    }
    if (data.userpoi) writePoints(db, "userpoi", *data.userpoi);
    if (data.history) {
        db.exec("create table history(id integer PRIMARY KEY, input TEXT, time TEXT);");
        for (const OldHistory& h : *data.history) {
            db.run("insert into history (id, input, time) values (?,?,?);", {h.id, toGBK(h.input), h.time});
        }
    }
    if (data.setting) {
        db.exec("create table setting(type integer, value TEXT);");
        for (const auto& [type, value] : *data.setting) {
            db.run("insert into setting (type, value) values (?,?);", {type, toGBK(value)});
        }
    }
    if (data.accounts) {
        db.exec("create table qjuseraccounttable(account TEXT);");
        for (const std::string& a : *data.accounts) db.run("insert into qjuseraccounttable (account) values (?);", {toGBK(a)});
    }
    if (data.userSettings) {
        db.exec("create table qjusersettable(autologin integer, skip integer, loginaccount TEXT, loginpswd TEXT, "
                "showpswd integer);");
        for (const OldLoginSetting& u : *data.userSettings) {
            db.run("insert into qjusersettable (autologin, skip, loginaccount, loginpswd, showpswd) values (?,?,?,?,?);",
                   {u.autologin, u.skip, toGBK(u.loginaccount), toGBK(u.loginpswd), u.showpswd});
        }
    }
    if (data.oauth) {
        db.exec("create table useroauthinfo(userid TEXT, accesstoken TEXT, refreshtoken TEXT, expiretime integer);");
        for (const OldOauth& o : *data.oauth) {
            // The tokens are stored as given, without conversion, while userid goes through GBK
            // like the account names.
            db.run("insert into useroauthinfo (userid, accesstoken, refreshtoken, expiretime) values (?,?,?,?);",
                   {toGBK(o.userid), o.accesstoken, o.refreshtoken, static_cast<int>(o.expiretime)});
        }
    }
    // Runs after the tables are filled and before the commit, so these statements can change or
    // drop what was written above.
    for (const std::string& sql : data.extraSql) db.exec(sql);
    db.exec("commit transaction;");
    return db.ok();
}

bool writeTrackData(const std::string& file, const OldTrackData& data) {
    Db db(file);
    db.exec("begin transaction;");
    db.exec("create table trackdat(id integer, ctime integer, distance integer, count integer, name TEXT, "
            "stime TEXT, loc TEXT);");
    for (const OldTrack& t : data.tracks) {
        // A count given in the track wins over the real number, so a test can store one that
        // disagrees with the points, such as 5 for two points.
        const int count = t.count ? *t.count : static_cast<int>(t.points.size());
        db.run("insert into trackdat (id, ctime, distance, count, name, stime, loc) values (?,?,?,?,?,?,?);",
               {t.id, t.ctime, t.distance, count, toGBK(t.name), t.stime, trackLoc(t.points)});
    }
    db.exec("commit transaction;");
    return db.ok();
}

}  // namespace edbfixture
