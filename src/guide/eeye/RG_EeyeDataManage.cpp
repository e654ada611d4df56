/*
 * Answers requests for camera blocks from a local database table and asks the camera service for
 * the blocks the table does not hold. readCache marks the slots it fills with kFromCache, and that
 * flag steers what follows: makeEeyeUrl_dataReq leaves marked slots out of the request text, and
 * saveRGData does not write them again. A download fills only the reply record, so the bytes must
 * be in the request's datas before saveRGData is called. lock_ is taken for one database operation
 * at a time and is not held while the server is asked.
 */
#include "guide/eeye/RG_EeyeDataManage.h"

#include <cstdio>
#include <cstring>

#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "engine/net/ChunkStruct.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/os/UPF.h"
#include "guide/eeye/RG_DataParse.h"

RG_EeyeDataManage::RG_EeyeDataManage(const std::string& path) : path_(path) {
    initData();
}

RG_EeyeDataManage::~RG_EeyeDataManage() = default;

// Can be called again after a failure: an open cache answers 0 at once, and a failed open leaves
// db_ null for the next try. The constructor ignores the result, because blocks can still be
// downloaded without a cache.
int RG_EeyeDataManage::initData() {
    std::lock_guard<std::mutex> guard(lock_);
    if (db_) return 0;
    if (path_.empty()) return -1;
    auto db = std::make_unique<DataBaseTemplate>();
    if (!pellox::db::DB_OpenChecked(*db, path_, pellox::db::DB_CacheKind()).opened()) {
        UPF_DebugLog("[EEYE] cannot open the camera cache %s\n", path_.c_str());
        return -1;
    }
    // Fails harmlessly when the table exists.
    db->execSql("create table eeye(key TEXT PRIMARY KEY, value blob);");
    db_ = std::move(db);
    return 0;
}

bool RG_EeyeDataManage::isOpen() const {
    return db_ != nullptr;
}

std::string RG_EeyeDataManage::makeKey(uint32_t x, uint32_t y) {
    // Signed like the grid numbers they came from.
    char key[32];
    // Block 4294967295, 12 becomes "-1.12". Two ints of at most 11 characters, the dot and the end
    // mark take 24 of the 32 bytes.
    snprintf(key, sizeof key, "%d.%d", static_cast<int>(x), static_cast<int>(y));
    return key;
}

bool RG_EeyeDataManage::readBlock(uint32_t x, uint32_t y, std::vector<uint8_t>* out) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!db_ || !out) return false;
    const std::string key = makeKey(x, y);
    auto rows = db_->getDataBySql("select value from eeye where key=?;", DBParams{key});
    if (!rows || rows->empty() || rows->front().empty()) return false;
    const DBValue::Bytes* bytes = rows->front().front().data.bytes();
    if (!bytes || bytes->empty()) return false;
    BlockEeyeInfo block;
    // The row counts only if the parser uses up every byte and finds the numbers the key was made
    // from; 180 bytes parsed out of 200 is a damaged row. out is written after this test, so a
    // failed read leaves it as it was.
    const size_t size = RG_DataParse::parseBlockEeyeData_eeyeSize_blockEeyeInfo(bytes->data(), bytes->size(), &block);
    if (size != bytes->size() || block.blockInfo.ulBlockX != x || block.blockInfo.ulBlockY != y) {
        // A damaged row would otherwise stand for the block for ever: drop it, so that
        // the block is downloaded again.
        UPF_DebugLog("[EEYE] cached camera block %s is damaged; it is fetched again\n", key.c_str());
        db_->execSql("delete from eeye where key=?;", DBParams{key});
        return false;
    }
    *out = *bytes;
    return true;
}

void RG_EeyeDataManage::readCache(EeyeDataReq* request) {
    for (size_t i = 0; i < request->blocks.size(); ++i) {
        EeyeBlockSlot& slot = request->blocks[i];
        // A slot that already has bytes keeps them and its flag. datas must be at least as long as
        // blocks here; getEeyeData_netResult sees to that first.
        if (!request->datas[i].empty()) continue;
        if (readBlock(slot.x, slot.y, &request->datas[i]))
            slot.flags |= EeyeBlockSlot::kFromCache;
        else
            slot.flags &= static_cast<uint8_t>(~EeyeBlockSlot::kFromCache);
    }
}

std::string RG_EeyeDataManage::makeEeyeUrl_dataReq(const EeyeDataReq& request) {
    char url[kRequestSize] = {};
    std::string text = pellox::net::kServiceCameraBlocks;
    text += "blk=";
    bool first = true;
    char item[32];
    for (const EeyeBlockSlot& slot : request.blocks) {
        // first changes only when a slot is written, so a skipped one leaves no stray comma: 3.4
        // from the cache, then 5.6 and 7.8, gives "blk=5.6,7.8".
        if (slot.flags & EeyeBlockSlot::kFromCache) continue;
        snprintf(item, sizeof item, first ? "%d.%d" : ",%d.%d", static_cast<int>(slot.x), static_cast<int>(slot.y));
        text += item;
        first = false;
    }
    text += "&mintype=mintype";
    // A list that would not leave room for the key goes out cut, as the buffer holds it.
    std::strncpy(url, text.c_str(), sizeof url - 1);
    joinServerMonitiorFieldToUrl(url, sizeof url);
    return url;
}

int RG_EeyeDataManage::getRGEasy_netReslt_zip_timeOut(const std::string& url, ChunkStruct* reply, int /*zip*/,
                                                      int timeout) {
    if (!reply) return -1;
    if (UINetDeal::Instance()->getServiceData_chunkStruct_outTime(url.c_str(), reply, timeout) != 0) {
        reply->clear();
        return -1;
    }
    return 0;
}

int RG_EeyeDataManage::getRGEeye_nteReslt(const std::string& url, ChunkStruct* reply) {
    return getRGEasy_netReslt_zip_timeOut(url, reply, 1, kTimeoutSeconds);
}

// An answer of 0 does not mean that every block was found: in cache-only mode the missing ones
// just stay without bytes.
int RG_EeyeDataManage::getEeyeData_netResult(EeyeDataReq* request, ChunkStruct* reply) {
    if (!request || !reply || request->count <= 0 || request->mode < 0 || request->mode > 3) return -1;
    if (request->datas.size() < request->blocks.size()) request->datas.resize(request->blocks.size());
    reply->clear();
    if (request->mode == EeyeDataReq::kCacheOnly) {
        readCache(request);
        return 0;
    }
    if (request->mode != EeyeDataReq::kDownloadAll) {
        readCache(request);
        bool all = true;
        for (const EeyeBlockSlot& slot : request->blocks) all = all && (slot.flags & EeyeBlockSlot::kFromCache);
        // With every slot filled from the cache the reply stays empty and the server is not asked.
        if (all) return 0;
    }
    return getRGEeye_nteReslt(makeEeyeUrl_dataReq(*request), reply);
}

int RG_EeyeDataManage::saveRGData(const EeyeDataReq& request) {
    if (request.count <= 0) return -1;
    std::lock_guard<std::mutex> guard(lock_);
    if (!db_) return -1;
    db_->execSql("begin transaction;");
    const size_t n = std::min(request.blocks.size(), request.datas.size());
    for (size_t i = 0; i < n; ++i) {
        const EeyeBlockSlot& slot = request.blocks[i];
        const std::vector<uint8_t>& bytes = request.datas[i];
        if ((slot.flags & EeyeBlockSlot::kFromCache) || bytes.empty()) continue;
        // A key already stored makes this insert fail; the others go on.
        db_->execSql("insert into eeye(key, value) values(?, ?);",
                     DBParams{makeKey(slot.x, slot.y), DBValue::blob(bytes.data(), bytes.size())});
    }
    // Only the commit decides the result; an insert that fails is not reported. A failed commit is
    // rolled back so that the connection is not left inside a transaction for the next save.
    if (db_->execSql("commit transaction;") != 0) {
        db_->execSql("rollback transaction;");
        return -1;
    }
    return 0;
}

int RG_EeyeDataManage::clearData() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!db_) return -1;
    return db_->execSql("delete from eeye;") == 0 ? 0 : -1;
}
