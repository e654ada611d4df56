/*
 * Keeps two tab-separated logs, one of positions and one of matches, and reads two input files
 * back into lists. A record call opens its file when none is open, writes one line and then counts
 * it; the count decides when buffered text is flushed. File handles, paths, name parts and the
 * count share one mutex that is not recursive, so the steps of a record call each take it in turn.
 * The two readers use only the folder name and local state and take no lock. Coordinates are map
 * units in memory and degrees in the files.
 */
#include "matching/log/MmLog.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/config/Config.h"
#include "engine/diag/DebugInfo.h"
#include "engine/text/NumberText.h"
#include "matching/records/GEOHelper.h"

namespace {

constexpr size_t kWriteBuffer = 8192;  // holds more than ten records: the flush rule decides
constexpr size_t kMaxLine = 4096;

using pellox::text::fixedText;

// A degree has 2560 * 3600 = 9216000 map units, so 4608000 units give 0.5.
double degreesOf(int32_t units) { return units / 2560.0 / 3600.0; }

// The log's numbers are read back in the C form, whatever the process's locale.
std::string degreesText(int32_t units) { return fixedText(degreesOf(units), 8); }

enum class Line { End, Ok, TooLong };

// One line with its line feed; a longer one than kMaxLine is read past and reported.
Line readLine(std::FILE* file, std::string* line) {
    line->clear();
    bool tooLong = false;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (line->size() < kMaxLine) {
            line->push_back(static_cast<char>(c));
        } else {
            // The rest of an overlong line is still consumed, so that the next call starts at a
            // line's beginning and not in the middle of this one.
            tooLong = true;
        }
        if (c == '\n') break;
    }
    // Only a read that yields nothing is the end: a blank line still holds its line feed, and a
    // last line without one comes back as Ok.
    if (line->empty()) return Line::End;
    return tooLong ? Line::TooLong : Line::Ok;
}

// Line ends are cut off first, then empty fields are kept: "a", two tabs and "b" give three
// fields, and an empty text gives one empty field. The fields are views into the given text and
// must not outlive or survive a change of it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t at = text.find(separator, start);
        fields.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return fields;
        start = at + 1;
    }
}

// The whole field must be one finite number: "1.5x", "nan" and an empty field fail, and *out is
// then left alone. The leading plus is removed by hand because from_chars does not accept it.
bool decimal(std::string_view s, double* out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool integer(std::string_view s, int32_t* out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // from_chars stores its number before the end of the field is checked: "12x" leaves 12 in *out
    // and still returns false, so callers may use *out only on true.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A map-unit coordinate from degrees, when the degrees lie within the limit.
bool units(std::string_view field, double limit, int32_t* out) {
    double degrees = 0;
    // The range is checked in degrees, before the conversion to an integer, which cuts the
    // fraction towards zero.
    if (!decimal(field, &degrees) || std::fabs(degrees) > limit) return false;
    *out = static_cast<int32_t>(degrees * GEOHelper::kUnitsPerDegree);
    return true;
}

bool shortInt(std::string_view field, int16_t* out) {
    double v = 0;
    // The bounds are those of the truncating cast below: 32767.9 becomes 32767 and -32768.9
    // becomes -32768, while 32768 no longer fits and is refused.
    if (!decimal(field, &v) || v <= -32769.0 || v >= 32768.0) return false;
    *out = static_cast<int16_t>(v);
    return true;
}

}  // namespace

MmLog& MmLog::Instance() {
    // Never destroyed: records may still come during exit.
    static MmLog* log = [] {
        auto* made = new MmLog;
        // The source looks the log up when asked. It must not be asked before this initialiser has
        // returned, since that would enter the initialisation of the same static again.
        DebugInfo::setMatchLoggingSource([] { return MmLog::Instance().m_bIsSaveLog(); });
        return made;
    }();
    return *log;
}

MmLog::MmLog(std::string folder) : folder_(std::move(folder)) { initData(); }

MmLog::~MmLog() { closeLog(); }

// Takes the lock itself, so it must not be called with the lock held. It also turns logging off,
// but leaves open files and their paths as they are.
void MmLog::initData() {
    std::lock_guard<std::mutex> g(lock_);
    logType_ = "01";
    newLogVersion = "01";
    mmLogVersion = "02";
    writeCount = 0;
    saveLog_ = false;
}

std::string MmLog::logType() const {
    std::lock_guard<std::mutex> g(lock_);
    return logType_;
}

// The type becomes part of the name of files opened later; an open file keeps its name.
// startSaveLog puts "01" back through initData.
void MmLog::setLogType(const std::string& type) {
    std::lock_guard<std::mutex> g(lock_);
    logType_ = type;
}

std::string MmLog::folder() const {
    if (!folder_.empty()) return folder_;
    const char* path = UPF_Config_GetEDBPath();
    return path ? path : "";
}

bool MmLog::startSaveLog() {
    if (saveLog_) return false;
    // initData clears saveLog_, so the flag can be set only after it. A failed open does not
    // change the result: writeLogWithLocation_andDestLocation tries to open the log again with
    // each record.
    initData();
    saveLog_ = true;
    openLog();
    return true;
}

bool MmLog::stopSaveLog() {
    if (!saveLog_) return false;
    saveLog_ = false;
    closeLog();
    return true;
}

std::string MmLog::getLogDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

// Called with the lock held, as it reads logType_. Type "01" and version "02" give the folder
// followed by "yyyyMMddHHmmss_i0102". The name has a resolution of one second, and append mode
// keeps what a file of the same name already holds.
std::FILE* MmLog::openDated(const std::string& version, std::string* path) {
    *path = folder() + getLogDate() + "_i" + logType_ + version;
    std::FILE* file = std::fopen(path->c_str(), "a+");
    // The buffer has to be set before the first read or write on the stream, so it is done here
    // and not by the callers that write the header.
    if (file) std::setvbuf(file, nullptr, _IOFBF, kWriteBuffer);
    return file;
}

void MmLog::openLog() {
    std::lock_guard<std::mutex> g(lock_);
    if (newLogFileWriter) return;
    newLogFileWriter = openDated(newLogVersion, &newLogPath_);
    if (!newLogFileWriter) {
        // positionLogPath promises an empty text when no log is open, so the path that failed is
        // dropped.
        newLogPath_.clear();
        return;
    }
    std::fputs("<mmlogheader:Longitude\tLatitude\tDecLongitude\tDecLatitude\tLonAccuracy\tLatAccuracy\t"
               "Altitude\tBearing\tSpeed\tcurrentTime\t>\n",
               newLogFileWriter);
}

// Writes ten columns in the order of the header: the first two come from fix, the other eight from
// dest. The time is multiplied by 1000 and written without decimals, so 12.5 becomes 12500.
// Without an open file the record is dropped.
void MmLog::writeNewLogWithLocation_andDestLocation(const LocationInt& fix, const LocationInt& dest) {
    std::lock_guard<std::mutex> g(lock_);
    if (!newLogFileWriter) return;
    const std::string line = degreesText(fix.longitude) + '\t' + degreesText(fix.latitude) + '\t' +
                             degreesText(dest.longitude) + '\t' + degreesText(dest.latitude) + '\t' +
                             std::to_string(dest.accuracy) + '\t' + std::to_string(dest.haccuracy) + '\t' +
                             fixedText(dest.altitude, 2) + '\t' + std::to_string(dest.bearing) + '\t' +
                             fixedText(dest.speed, 2) + '\t' + fixedText(dest.time * 1000.0, 0) + '\n';
    std::fputs(line.c_str(), newLogFileWriter);
}

void MmLog::counted(std::FILE* file) {
    std::lock_guard<std::mutex> g(lock_);
    // With kFlushAfter at 10, the eleventh call makes the count 11, flushes and starts again from
    // 0. Both logs share this count, and the flush goes to the file of the record that reached it.
    if (++writeCount > kFlushAfter) {
        if (file) std::fflush(file);
        writeCount = 0;
    }
}

void MmLog::writeLogWithLocation_andDestLocation(const LocationInt& fix, const LocationInt& dest) {
    openLog();
    writeNewLogWithLocation_andDestLocation(fix, dest);
    std::FILE* file;
    {
        std::lock_guard<std::mutex> g(lock_);
        file = newLogFileWriter;
    }
    counted(file);
}

void MmLog::closeLog() {
    std::lock_guard<std::mutex> g(lock_);
    // fclose also writes out what is still buffered, so records below the flush count are kept.
    // Null handles afterwards let the next record open new files.
    if (logFileWriter) std::fclose(logFileWriter);
    if (newLogFileWriter) std::fclose(newLogFileWriter);
    logFileWriter = nullptr;
    newLogFileWriter = nullptr;
    newLogPath_.clear();
    logPath_.clear();
}

void MmLog::startLog() {
    std::lock_guard<std::mutex> g(lock_);
    if (logFileWriter) return;
    logFileWriter = openDated(mmLogVersion, &logPath_);
    if (!logFileWriter) {
        logPath_.clear();
        return;
    }
    std::fputs("<mmlogheader:Longitude\tLatitude\tAccuracy\tBearing\tSpeed\tBundle\tmmLongitude\tmmLatitude\t"
               "mmBearing\tmmReliability\tmmMatchdegree\tfirstMatch\tmmRoadID\tmmRoadSpeed\tmmOtherRoad\t"
               "currentTime\tmatchType\tprovider\troadID\tshpIndex\tdis\t>\n",
               logFileWriter);
}

void MmLog::writeLogWithLocation_andBundle_andGpsMatch_andMatchResult_andMatchModle_andProvider_andRoadID_andShpIndex_andDis(
    const LocationInt& fix, const char* bundle, const MatchLogColumns* match, int matchMode, const char* provider,
    int roadID, int shpIndex, int dis) {
    // The lock is held for the whole record, because the line is put together from several writes
    // that must not mix with those of another thread.
    std::lock_guard<std::mutex> g(lock_);
    std::FILE* f = logFileWriter;
    if (!f) return;
    const std::string position = degreesText(fix.longitude) + '\t' + degreesText(fix.latitude) + '\t' +
                                 std::to_string(fix.accuracy) + '\t' + std::to_string(fix.bearing) + '\t' +
                                 fixedText(fix.speed, 2) + '\t';
    std::fputs(position.c_str(), f);
    std::fputs(bundle ? bundle : "null", f);
    if (match && match->result) {
        const MatchLogColumns::Result& r = *match->result;
        const std::string matched = '\t' + degreesText(r.location.longitude) + '\t' + degreesText(r.location.latitude);
        std::fputs(matched.c_str(), f);
        // An id is padded to eight characters including its prefix: 0x1a2b is written with two
        // blanks before it.
        std::fprintf(f, "\t%d\t%c\t%c\t%c\t%#8x\t", r.location.bearing, static_cast<char>(r.reliability),
                     static_cast<char>(r.matchDegree), static_cast<char>(r.firstMatch), static_cast<unsigned>(r.roadID));
        std::fputs(fixedText(r.speed, 8).c_str(), f);
    } else {
        // Eight tabs, as many as the branch above writes, keep the later columns under their
        // headings when there is no match.
        std::fputs("\t\t\t\t\t\t\t\t", f);
    }
    std::fputc('\t', f);
    if (match) {
        // All candidate ids share one column with no separator but their padding.
        for (int32_t id : match->candidateRoadIds) std::fprintf(f, "%#8x", static_cast<unsigned>(id));
    }
    std::fputc('\t', f);
    std::fputs(fixedText(fix.time * 1000.0, 0).c_str(), f);
    std::fprintf(f, "\t%d\t%s\t%d\t%d\t%d\n", matchMode, provider ? provider : "", roadID, shpIndex, dis);
}

void MmLog::writeLogWithLocation_andBundle_andGpsMatch_andMatchModle_andProvider_andRoadID_andShpIndex_andDis(
    const LocationInt& fix, const char* bundle, const MatchLogColumns* match, int matchMode, const char* provider,
    int roadID, int shpIndex, int dis) {
    startLog();
    writeLogWithLocation_andBundle_andGpsMatch_andMatchResult_andMatchModle_andProvider_andRoadID_andShpIndex_andDis(
        fix, bundle, match, matchMode, provider, roadID, shpIndex, dis);
    std::FILE* file;
    {
        std::lock_guard<std::mutex> g(lock_);
        file = logFileWriter;
    }
    counted(file);
}

std::string MmLog::matchLogPath() const {
    std::lock_guard<std::mutex> g(lock_);
    return logPath_;
}

// Closes the position log only; a match log stays open until closeLog.
void MmLog::close() {
    std::lock_guard<std::mutex> g(lock_);
    if (newLogFileWriter) std::fclose(newLogFileWriter);
    newLogFileWriter = nullptr;
    newLogPath_.clear();
}

std::string MmLog::positionLogPath() const {
    std::lock_guard<std::mutex> g(lock_);
    return newLogPath_;
}

// A missing file gives an empty list with 0 skipped. The limit kMaxInputLines counts lines read,
// including comments and headers, not fixes returned.
std::vector<LocationInt> MmLog::readLog(int* skipped) const {
    std::vector<LocationInt> fixes;
    int bad = 0;
    std::FILE* file = std::fopen((folder() + kInputLogName).c_str(), "r");
    if (file) {
        std::string line;
        for (int n = 0; n < kMaxInputLines; ++n) {
            const Line got = readLine(file, &line);
            if (got == Line::End) break;
            // An overlong line is cut at kMaxLine, so its fields cannot be relied on and it is not
            // parsed.
            if (got == Line::TooLong) {
                ++bad;
                continue;
            }
            // The size includes the line feed. A blank line has size 1 and therefore ends the
            // list, and lines after it are not read.
            if (line.size() < 10) break;
            if (line[0] == '#' || line.rfind("<mmlogheader:", 0) == 0) continue;
            const auto f = split(line, '\t');
            LocationInt fix;
            bool ok = f.size() >= 2 && units(f[0], 180.0, &fix.longitude) && units(f[1], 90.0, &fix.latitude);
            // With three or four fields only the position is taken. From five on, accuracy,
            // bearing and speed must all be readable too, or the whole line counts as skipped.
            if (ok && f.size() >= 5) {
                double speed = 0;
                ok = shortInt(f[2], &fix.accuracy) && shortInt(f[3], &fix.bearing) && decimal(f[4], &speed);
                fix.speed = static_cast<float>(speed);
            }
            if (ok) {
                fixes.push_back(fix);
            } else {
                ++bad;
            }
        }
        std::fclose(file);
    }
    if (skipped) *skipped = bad;
    return fixes;
}

std::vector<std::vector<int32_t>> MmLog::readRG(int* skipped) const {
    std::vector<std::vector<int32_t>> columns(2);
    int bad = 0;
    std::FILE* file = std::fopen((folder() + kPointLogName).c_str(), "r");
    if (file) {
        std::string line;
        readLine(file, &line);  // the header
        for (Line got; (got = readLine(file, &line)) != Line::End;) {
            if (got == Line::TooLong) {
                ++bad;
                continue;
            }
            const auto f = split(line, ',');
            // A line without a comma, such as a blank one, ends the list and is not counted,
            // unlike a line whose numbers do not read.
            if (f.size() < 2) break;
            int32_t a = 0, b = 0;
            if (!integer(f[0], &a) || !integer(f[1], &b)) {
                ++bad;
                continue;
            }
            // Both columns grow together, so equal indexes belong to the same line.
            columns[0].push_back(a);
            columns[1].push_back(b);
        }
        std::fclose(file);
    }
    if (skipped) *skipped = bad;
    return columns;
}
