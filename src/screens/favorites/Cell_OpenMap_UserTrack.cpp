/*
 * Draws one recorded track by its id when the screen is entered or returned to, and removes the
 * drawing once the screen has disappeared.
 */
#include "screens/favorites/Cell_OpenMap_UserTrack.h"

#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"

void Cell_OpenMap_UserTrack::init_MapType_MapMode(const std::string& trackInfoID, int mapType, int32_t mapMode) {
    m_trackInfoID_ = trackInfoID;
    m_iMapType = mapType;
    m_iMapMode = mapMode;
}

void Cell_OpenMap_UserTrack::viewDidLoad() {
    Cell_OpenMapBase::viewDidLoad();
    addTopButtons([this] { dealRetrunButter(); }, [this] { OpenMap_Track_MaxReturnCell(); });
}

void Cell_OpenMap_UserTrack::fristInCell() {
    Cell_OpenMapBase::fristInCell();
    RGServer::drawTrackHistoryNodeList(m_trackInfoID_);
}

void Cell_OpenMap_UserTrack::notFirstInCell() {
    Cell_OpenMapBase::notFirstInCell();
    // Disappearing deleted the track's graph data, so it must be drawn again on return.
    RGServer::drawTrackHistoryNodeList(m_trackInfoID_);
    MapInterface::deleteAnimate();
    restoreMapView();
}

void Cell_OpenMap_UserTrack::viewDidDisappear(bool animated) {
    Cell_OpenMapBase::viewDidDisappear(animated);
    RGServer::deleTrackHistoryNodeListGraphData();
}
