// The three-level POI category table: lookups by code and by level under a parent, and
// its replacement from the category service.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "search/codetables/TypeCodeRecord.h"
#include "search/codetables/UIVersionCodeBase.h"

// Reads use the database picked by the base class, packaged or user copy; the writing methods work
// on the user copy and give -1 when there is none. Call init before any lookup, since it opens the
// databases and makes that choice.
class UITpyeCode : public UIVersionCodeBase {
public:
    // Queries and the drop in replaceTable use this name, while the create statement spells it out
    // itself, so the two must agree.
    static constexpr const char* kTableName = "typeCode";

    explicit UITpyeCode(CodeTableStore& store);
    static UITpyeCode* Instance();

    void init();
    int cache_view_create_tbl();

    int getDataByTypeCode_OutData(uint32_t code, TypeCodeRecord* out);
    // The parent is given by row key here, not by category code.
    int getTypeCodeCntByLevel_lastIndex_IsGetNullName(int level, uint32_t parentKey, int includePlaceholders);
    // The offset is not applied: reading starts with the lowest matching key.
    int getDataByIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(uint32_t parentKey, int level,
                                                                          int includePlaceholders, int offset,
                                                                          int capacity, TypeCodeRecord* out,
                                                                          int* outCount);
    // The parent is given by category code, which is looked up to find its key.
    int getTypeCodeCnt_Level_IsGetNullName(uint32_t parentCode, int level, int includePlaceholders);
    int getDataByCode_Level_IsGetNullName_offset_Cnts_OutData_OutCnt(uint32_t parentCode, int level,
                                                                     int includePlaceholders, int offset, int capacity,
                                                                     TypeCodeRecord* out, int* outCount);

    int insert_data_Key_Level(const TypeCodeRecord& record, uint32_t key, int level);
    int begin_transaction();
    int commit_transaction();
    int commit_rollback();
    int deleteTypeCodeTable();
    int typecat_parsedata(const char* text);
    // Imports "poi_code.txt" of the resource folder in one transaction; -1 without the file.
    int parseData();

    void dealChangeTYPState(int flag);
    int checkTypeCodeState() const { return m_typeCodeWriting.load(); }
    int typeCodeSendurl_version(const char* request, int version);
    // Waits for the network. False when the version is 0 or already held, when another update is
    // running, or when the fetch or the import fails.
    bool upDataTypeCode(int serverVersion);

private:
    int createOwnTable() override { return cache_view_create_tbl(); }

    // 0 when idle; upDataTypeCode swaps it to 1 for the length of its fetch and import.
    std::atomic<int> m_typeCodeWriting{0};
    std::mutex m_checkTypState;
};
