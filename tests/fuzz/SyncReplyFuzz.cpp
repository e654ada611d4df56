// Fuzzes the readers of the user-data server's replies: results, downloads by category
// and track geometry.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "userdata/sync/UserDataShareService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    UserDataRespondResultInfo result;
    UserDataShareService::parseRespondResult_respondInfo(&text, &result);
    if (result.status() < 0 || result.status() > 6) std::abort();
    // Failed IDs may come only with status 6; under 0 to 5 their mere presence stops the run.
    if (result.status() != 6 && result.failIDs()) std::abort();

    for (const char* category : {"marker", "dest", "eeye", "eeye_bug", "track", "other"}) {
        // The outputs are made anew for each category, so whatever the checks find in them came
        // from this one call.
        UserDataRecords records;
        std::vector<std::string> removed;
        UserDataRespondResultInfo download;
        UserDataShareService::parseDownloadDataResult_category_newData_deleteIDs_respondInfo(&text, category, &records,
                                                                                             &removed, &download);
        // Only statuses 0 and 6 may hand over data. With status 3, say, a single removed ID is
        // enough to abort, even if there are no marks or tracks.
        if (download.status() != 6 && download.status() != 0 &&
            (!records.marks.empty() || !records.tracks.empty() || !removed.empty()))
            std::abort();
        for (const auto& m : records.marks)
            if (m.infoID.empty() || !m.groupName) std::abort();
    }
    std::vector<userTrackInfo> tracks;
    UserDataRespondResultInfo geometry;
    UserDataShareService::parseDownloadDataGeomResult_category_newData_respondInfo(&text, "track", &tracks, &geometry);
    // Points are fixed groups of 20 characters, so a length of 40 or 0 passes and 45 aborts.
    for (const auto& t : tracks)
        if (t.points.size() % 20 != 0) std::abort();
    return 0;
}
