// The vehicle cursor: the own position as map matching hands it in, its heading and
// accuracy, the own-position bubble overlay (key 24), and the drawing of the cursor
// picture at the position with its accuracy circle, on top of every overlay.
//
// Threads: positions arrive on the matching thread (onLocationChanged); the heading
// arrives there too and from the compass on the main thread. Position, heading and the
// on-road flag are kept together under one lock, so that a reader never sees a pair torn
// or a position with the heading of another. Everything else (accuracy, title, location
// state, the frame steps and the drawing) is the main thread's.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/geo/GeoLocation.h"
#include "map/shader/ShaderDrawPar.h"
#include "matching/records/LocationInt.h"
#include "matching/service/LocationChangeListener.h"

class BMKMapControl;

// Where the cursor starts when no usable position was saved.
inline constexpr int32_t kUserLocationDefaultLongitude = 1072721447;
inline constexpr int32_t kUserLocationDefaultLatitude = 367777468;
// Accuracy in metres: no position known, a position being sought.
inline constexpr double kUserLocationNotLocated = -1.0;
inline constexpr double kUserLocationLocating = 0.0;
// The cursor pictures.
inline constexpr const char* kCursorHeadingUpPicture = "ufo_top.png";
inline constexpr const char* kCursorNorthUpPicture = "ufo_north.png";
inline constexpr const char* kCursorOffRoadPicture = "ufonotonroute.png";
inline constexpr const char* kCursorHeadingUpPicture800 = "ufo_top800.png";
inline constexpr const char* kCursorNorthUpPicture800 = "ufo_north800.png";

// The position, heading and on-road flag as one value.
struct UserLocationFix {
    GeoLocation position;
    double dAngle = 0.0;  // minus the heading, radians
    bool onRoad = false;
};

// What the matching thread needs of the map: its current scale step, and a wake of its
// render loop. Both are called on the matching thread.
struct UserLocationMapLink {
    std::function<int32_t()> mapScale;
    std::function<void()> wake;
};

// What the cursor needs of guidance, which sits above the overlays and registers it:
// whether its simulated drive runs (the cursor then shows without a located position),
// and the rebuild of its guide line from the car after the cursor moved. Main thread.
struct UserLocationGuideLink {
    std::function<bool()> simulatedDriveRuns;
    std::function<void()> rebuildGuideLine;
};

// What the cursor's drawing needs of the frame it draws in.
struct CursorFrameView {
    GeoLocation centre;     // the centre the frame's programs were loaded with
    double drawnScale = 0;  // the scale being drawn
};

class UserLocation : public LocationChangeListener {
  public:
    // The cursor of the process, made on first use (any thread). The map's facade
    // registers it with the matching service while a map is attached.
    static UserLocation& Instance();

    // A cursor of its own, starting at the position saved in the settings store (tests
    // make their own; the process uses Instance).
    UserLocation();
    UserLocation(const UserLocation&) = delete;
    UserLocation& operator=(const UserLocation&) = delete;

    // The start position from a saved "%10d%10d" text (longitude, latitude, each right
    // aligned in ten characters, blanks before the digits allowed); the default position
    // for a missing text, one shorter than 20 characters, or a field that is not a whole
    // 32-bit number.
    static GeoLocation startPosition(const std::optional<std::string>& saved);
    // The bubble title of an accuracy in metres.
    static std::string getUFOTitle(double accuracy);

    // The map whose centre follows the cursor in follow mode (main thread; nullptr:
    // none), and the scale and wake of the map for the matching thread. Both are set by
    // UserLocation_Attach.
    void setMap(BMKMapControl* control) { map_ = control; }
    BMKMapControl* map() const { return map_; }
    void setMapLink(UserLocationMapLink link);
    // Guidance's link (any thread); empty: no simulated drive and no guide line.
    void setGuideLink(UserLocationGuideLink link);

    // --- from map matching, on its thread ---
    // The matched position (its position, bearing and on-road flag): kept, and the render
    // loop woken once it moved more than scale / 20 metres or turned 6 degrees or more
    // since the last wake it caused.
    void onLocationChanged(const LocationOut& matched) override;

    // --- from the facade (main thread) ---
    // Compass heading in degrees; wakes the render loop.
    void setUFOAngle(float degrees);
    void SetDAccuracy(double accuracy);
    // Switching the circle wakes the render loop.
    void setIsDrawUFOAccuracyCircle(bool draw);
    // Whether a current own position is known: the own-position bubble is selectable only
    // then; turning it off closes the open bubble.
    void locationState(bool known);
    bool locationState() const { return bLocationState_.load(); }

    // --- readers ---
    UserLocationFix fix() const;
    GeoLocation stUserGeoLocation() const { return fix().position; }
    double dAngle() const { return fix().dAngle; }
    bool isOnRoad() const { return fix().onRoad; }
    GeoLocation drawGeoLocation() const { return drawGeoLocation_; }
    double GetAccuiacy() const { return dAccuracy_; }
    const std::string& title() const { return title_; }
    bool isDrawUFOAccuracyCircle() const { return bIsDrawUFOAccuiacy_; }
    // Whether the drawn position changed in the frame under way.
    bool positionChanged() const { return bIsChangUFOGeoLoacation_; }
    // Whether the cursor shows at all: a known own position or a simulated drive.
    bool isShown() const;

    // --- the frame (main thread) ---
    // Before each frame while shown: takes the newest position as the drawn one, rebuilds
    // the own-position bubble and, in follow mode, moves the map's centre to it.
    void updateUFO();
    // Before the overlays: false (nothing built) while not shown.
    bool updateDrawData();
    // After the overlays: the accuracy circle with the line program, then the picture for
    // the map's azimuth mode with the point program, turned by the frame's cursor angle.
    void draw_lineDrawPar_mapMode(const ShaderDrawPar& point, const ShaderDrawPar& line, uint32_t mapViewState,
                                  const CursorFrameView& view);
    // Files the own-position overlay as the only member of key 24.
    void makeUFOOverLay();
    // Makes the texture of a cursor picture in the current GL context; a missing picture
    // gives a quad of size 0.
    void setTextureIndexData(const std::string& pictureName);

    // The picture the draw would use in that map mode.
    std::string pictureFor(uint32_t mapViewState) const;
    // The side in pixels of the square that picture turns in, which names keep clear of;
    // 0 while it cannot be read.
    float markSide(uint32_t mapViewState) const;
    // The GL texture of a picture made in the current GL context, 0 if none.
    uint32_t textureOf(const std::string& pictureName) const;

    // The accuracy circle's geometry: 361 unit offsets on the circle and the centre, 360
    // triangles about the centre, the outline as one strip.
    static constexpr int kCirclePoints = 362;
    static constexpr int kCircleTriangleIndices = 1080;
    static constexpr int kCircleOutlineIndices = 361;

  private:
    // One cursor picture: its texture in the context it was made in, and its quad.
    struct Picture {
        uint32_t texture = 0;
        uint64_t context = 0;
        std::array<float, 12> offsets{};  // corners in pixels about the position
        std::array<float, 8> texCoords{};
    };
    Picture* slotFor(const std::string& pictureName);
    const Picture* slotFor(const std::string& pictureName) const;
    void wakeRenderLoop();
    void drawAccuracyCircle(const ShaderDrawPar& line, const CursorFrameView& view);
    void drawPicture(const ShaderDrawPar& point, uint32_t mapViewState, const CursorFrameView& view);
    static bool matchLogging();
    bool simulatedDriveRuns() const;
    UserLocationGuideLink guideLink() const;

    // Written by the matching thread and the compass; read by the render loop.
    mutable std::mutex fixLock_;
    UserLocationFix fix_;
    // The matched position of the last wake one caused (matching thread only).
    std::optional<LocationOut> stLastFireDrawUserInfo_;

    // The map's and guidance's links, under their own lock: the matching thread uses the
    // map's while the main thread may replace it; guidance may register from its thread.
    mutable std::mutex linkLock_;
    UserLocationMapLink link_;
    BMKMapControl* map_ = nullptr;
    UserLocationGuideLink guide_;

    // Main thread.
    double dAccuracy_ = kUserLocationNotLocated;
    std::string title_;
    GeoLocation drawGeoLocation_;
    bool bIsChangUFOGeoLoacation_ = true;
    bool bIsChangUFOAccuiacy_ = true;
    bool bIsDrawUFOAccuiacy_ = true;
    std::atomic<bool> bLocationState_{false};
    int32_t iMapScale_ = 0;  // the drawn scale the circle was last drawn at
    Picture top_, north_, offRoad_;
    mutable std::map<std::string, float> markSides_;  // by picture, once read
};
