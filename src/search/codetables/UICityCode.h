// The administrative-region table (provinces, cities, districts): lookups by code, by
// level under a parent and by prefix, display names, and its replacement from the
// region service.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "search/codetables/CityCodeRecord.h"
#include "search/codetables/UIVersionCodeBase.h"

class UICityCode : public UIVersionCodeBase {
public:
    static constexpr const char* kTableName = "cityCode";

    explicit UICityCode(CodeTableStore& store);
    // The process-wide table on CodeTableStore::Instance(), initialised on first use.
    static UICityCode* Instance();

    void init();
    int cache_view_create_tbl();

    // 0 when found, -1 when not found or on an SQL error.
    int getDataByCityCode_OutData(uint32_t adminCode, CityCodeRecord* out);
    int getAddrCntByCityLevel_lastCityIndex_IsGetNullName(int level, uint32_t parentKey, int includeUnnamed);
    // The offset is not applied: reading starts with the first matching row.
    int getDataByCityIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(uint32_t parentKey, int level,
                                                                              int includeUnnamed, int offset,
                                                                              int capacity, CityCodeRecord* out,
                                                                              int* outCount);
    int getAddrCntByCityCode_CityLevel_IsGetNullName(uint32_t adminCode, int level, int includeUnnamed);
    int getDataByCityCode_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(uint32_t adminCode, int level,
                                                                             int includeUnnamed, int offset,
                                                                             int capacity, CityCodeRecord* out,
                                                                             int* outCount);
    // Regions whose name or initial letters start with the text (taken literally), the
    // given attr and provinces left out (attr 0: only attr 0 left out).
    int getAddrCntSrchWithStr_CityAttr(const char* prefix, int attr);
    int getAddrDataSrchWithStr_CityAttr_Cnts_OutData_OutCnt(const char* prefix, int attr, int capacity,
                                                            CityCodeRecord* out, int* outCount);

    // On the user copy.
    int insert_data_Key_iCityLevel(const CityCodeRecord& record, uint32_t key, int level);
    int begin_transaction();
    int commit_transaction();
    int commit_rollback();
    int deleteCityCodeTable();
    // Imports a region reply into the user copy's table as it stands; 0 or -1.
    int parseVersionData(const char* text);
    // Imports "address.txt" of the resource folder in one transaction; -1 without the file.
    int parseData();

    // Display names, at most 255 bytes. The bus form is the city form.
    std::string getCityNameInfo(const CityCodeRecord& record);
    std::string getBusNameInfo(const CityCodeRecord& record);
    std::string getUserCityNameInfo(const CityCodeRecord& record);

    void dealChangeAdrState(int flag);
    int checkAdrCodeState() const { return m_adrCodeWriting.load(); }
    int cityCodeSendurl_version(const char* request, int version);
    bool upDataAdrCode(int serverVersion);

private:
    int createOwnTable() override { return cache_view_create_tbl(); }
    // Name of entry `index` (1-based) of a level's list under a parent; empty when out of range.
    std::string entryName(int level, uint32_t parentKey, int includeUnnamed, uint32_t index);
    std::string composeName(const CityCodeRecord& record, bool userForm);

    std::atomic<int> m_adrCodeWriting{0};
    std::mutex m_checkAdrState;  // "adrState"
};
