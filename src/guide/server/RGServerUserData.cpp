// The track recording and destination-history part of the facade.
#include "guide/server/RGServer.h"
#include "userdata/store/RouteDestinationHistory.h"
#include "userdata/track/TrackNodeControl.h"

bool RGServer::trcakStartRecordTrackNode() {
    return TrackNodeControl::Instance().StartRecordTrackNode();
}

bool RGServer::trackSaveTrackNodeList() {
    return TrackNodeControl::Instance().SaveTrackNodeList();
}

void RGServer::drawTrackDayNodeList() {
    TrackNodeControl::Instance().drawDayTrackNodeList();
}

// Day and history tracks have separate draw and remove calls, so what drawTrackDayNodeList put up
// is taken down here and not by the history call.
void RGServer::deleTrackDayNodeListGraphData() {
    TrackNodeControl::Instance().removeDayTrackNodeGraphData();
}

bool RGServer::drawTrackHistoryNodeList(const std::string& infoID) {
    return TrackNodeControl::Instance().drawHistoryTrackNodeList(infoID);
}

void RGServer::deleTrackHistoryNodeListGraphData() {
    TrackNodeControl::Instance().removeHistoryTrackNodeGraphData();
}

void RGServer::setTrackDaySaveFlag(bool flag) {
    TrackNodeControl::Instance().setM_bIsDrawDayTrackNodeList(flag);
}

// The count is asked of the store directly, so no list has to be built for it.
int RGServer::getRouteHistoryDestCnt() {
    return RouteDestinationHistory::Instance().getRouteDestinationHistoryDataCnt();
}

// Builds a new list with one entry per stored row, in the store's order; an empty history gives an
// empty list.
std::vector<HistoryDest> RGServer::getRouteHistoryDestData() {
    std::vector<HistoryDest> list;
    // The row is a non-const reference because its texts are moved out below; do not read them
    // after that.
    for (RouteHistroyDestRow& row : RouteDestinationHistory::Instance().getRouteDestinationHistoryData()) {
        // This reference holds only until the next emplace_back, which may move the list's
        // storage.
        HistoryDest& d = list.emplace_back();
        d.setStrName(std::move(row.strName));
        d.setStrAddress(std::move(row.strAddress));
        d.setStrTel(std::move(row.strTel));
        d.setStrTime(std::move(row.strTime));
        d.setDestPos(row.destPos);
        d.setRemark(std::move(row.remark));
    }
    return list;
}
