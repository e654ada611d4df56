// Records of the map style tables. Pixel sizes are already multiplied by 6.5 points and
// the screen scale; line widths are half-widths.
#pragma once

#include <cstdint>

struct ScalePara {
    int32_t iScaleID = 0;
    int32_t iMaxScale = 0;   // the map scale
    int32_t iDataLevel = 0;  // block level 0-7
    int32_t iZoomLevel = 0;
    float fLonPerPiexl = 0.0f;
    float fLatPerPiexl = 0.0f;
};

inline constexpr int kLineTypeMaxSegments = 10;

struct LineTypeSegment {
    float fDrawWidth = 0.0f;  // pixels
    uint8_t bIsDraw = 0;      // 1 drawn, 0 gap
};

struct LineTypePara {
    int32_t iLineTypeCode = 0;
    int32_t iDrawSegmentCnt = 0;
    LineTypeSegment pstDrawMode[kLineTypeMaxSegments];
};

struct PointPara {
    int32_t iClassCode = 0;
    int32_t iSize = 0;
    int32_t iFaceColorID = 0;
    int32_t iHaloColorID = 0;
    int32_t iBackColorID = 0;
    int32_t iBackTextureID = 0;
    int32_t iBackBmpFlag = 0;
    int32_t aiBackBmpPara[2] = {0, 0};
    int32_t iScaleID = 0;
};

struct PolygonPara {
    int32_t iLayerNO = 0;
    int32_t iFaceColorID = 0;
    float fBorderWidth = 0.0f;
    int32_t iBorderColorID = 0;
    int32_t iTextureID = 0;
    int32_t iScaleID = 0;
};

struct PolylinePara {
    int32_t iLayerNO = 0;
    float fFaceWidth = 0.0f;
    int32_t iFaceColorID = 0;
    int32_t iFaceStyle = 0;  // line-type code; 1 is a solid line
    float fBorderWidth = 0.0f;
    int32_t iBorderColorID = 0;
    int32_t iBorderStyle = 0;
    int32_t iFaceTextureID = 0;
    int32_t iPointTextureID = 0;
    int32_t iDistance = 0;
    int32_t iScaleID = 0;
};

// The style of a line kind at one scale as the drawing asks for it: entry 0 the border
// (drawn first), entry 1 the face. Area styles fill only the colour of entry 1.
struct PolylineDrawEntry {
    int32_t iDrawFlag = 0;
    float fWidth = 0.0f;
    uint32_t iColor = 0;  // 0xRRGGBB
};

struct PolylineDrawInfo {
    PolylineDrawEntry stDrawInfo[2];
};

// Font and colours of a label; the map engine uses only iFontW, iFontH, iForeColor and
// aiBackBmpPara (the margins of a framed text inside its background picture).
struct FontInf {
    int32_t iFontIndex = 0;
    int32_t iFontW = 0;
    int32_t iFontH = 0;
    int32_t iFontType = 0;
    char cFontName[64] = {};
};

struct FontColorInf {
    int32_t iColorIndex = 0;
    int32_t iForeColor = 0;
    int32_t iShadowColor = 0;
    int32_t iBackColor = 0;
    int32_t iFrameColor = 0;
    int32_t iTextFormat = 0;
    int32_t aiBackBmpPara[2] = {0, 0};
};
