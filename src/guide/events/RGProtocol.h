// The handlers a guidance delegate may have. Each runs on the main thread and returns
// non-zero to let the event go on to the next (older) delegate, 0 to stop it there. A
// handler a delegate does not override answers 0: a delegate without the event's handler
// ends its delivery.
#pragma once

class RGProtocol {
  public:
    virtual ~RGProtocol() = default;

    virtual int dealCalcRouteFinish() { return 0; }
    virtual int dealCalcRouteFail() { return 0; }
    virtual int dealRerouteSuccess() { return 0; }
    virtual int dealReCalcRouteFail() { return 0; }
    virtual int dealCalcRouteNetFail() { return 0; }
    virtual int dealGuideArrive() { return 0; }
    virtual int dealGuideUpdate() { return 0; }
    virtual int dealRGMatchStatus() { return 0; }
    virtual int dealDownLoadFinish() { return 0; }
    virtual int dealLongGuidFail() { return 0; }
    virtual int dealHighRoadICUpdata() { return 0; }
    virtual int dealHighRoadSAUpdata() { return 0; }
    virtual int eyeeChanged() { return 0; }
    virtual int dealBroadenShow() { return 0; }
    virtual int dealBroadenClose() { return 0; }
    virtual int dealBroadenDraw() { return 0; }
    virtual int dealChatRecondFail() { return 0; }
    virtual int dealShortCutMaxNum() { return 0; }
};
