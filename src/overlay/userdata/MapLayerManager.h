// The user-data layers of the map: all favourite marks (bit 2), all own cameras (4),
// today's track (8) and the destination history (16), each switched by one bit of the
// mask in settings slot 19, and each rebuilt when its store reports a change. Main
// thread, but for UpdataUserData, which any thread may call.
#pragma once

#include <atomic>
#include <cstdint>

#include "overlay/userdata/UserDataLayerSource.h"
#include "overlay/userdata/UserDataOverlayMaker.h"

class MapLayerManager : public UserDataBubbleButtons {
  public:
    // The one manager, made on first use with the mask of settings slot 19 applied.
    static MapLayerManager& Instance();
    // A manager showing nothing (Instance's, before it applies the stored mask).
    MapLayerManager() = default;
    virtual ~MapLayerManager() = default;

    // The settings screen stores the mask in slot 19, then calls this.
    static void setMapLayer(int32_t mask);
    // Queues the redraw of one kind (2, 4 or 16) on the main thread; any thread.
    static void UpdataUserData(int32_t kind);
    // Redraws 4, 16 and 2 (after a change of user or a download).
    static void updateAllUserData();
    static void setDele(UserDataBubbleDelegate* delegate);
    static void removeDele();

    // Where the layers' items come from; not held: a source clears itself before it goes.
    static void setSource(UserDataLayerSource* source);
    static UserDataLayerSource* source();

    // Shows and hides the layers whose bits differ, cameras, marks, history, track.
    void setUserDataShowInf(int32_t mask);
    void UpdataUserLayerData(int32_t kind);
    // 16 rebuilds the history and then, as 2, the marks; 4 the cameras.
    void updateUserLayerData(int32_t kind);
    int32_t iShowState() const { return iShowState_; }
    void setUserDataDele(UserDataBubbleDelegate* delegate) { m_delegate = delegate; }

    virtual void showUserMarkLayer();
    virtual void hideUserMarkLayer();
    virtual void showUserEeyeLayer();
    virtual void hideUserEeyeLayer();
    virtual void showUserHistoryLayer();
    virtual void hideUserHistoryLayer();
    virtual void showUserTrackLayer();
    virtual void hideUserTrackLayer();

  private:
    int32_t iShowState_ = 0;
};
