// What the result bubbles of every search share: the overlay of one result, the filing of
// a kind's overlays, the rule that builds them again once the list has grown, the popup
// of one of them and the place of an index among the results. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "overlay/base/BMKOverlayBase.h"
#include "search/hub/SearchRecords.h"
#include "search/hub/SrchTypes.h"

class BMKSrcOverlay;

// The icon every result bubble stands on.
inline constexpr uint32_t kSrchBubbleIconKind = 0xC0100011;

// A selectable result overlay of the search kind with both bubble buttons, the hub as its
// popup delegate, and its index in the result list.
std::shared_ptr<BMKSrcOverlay> Srch_NewResultOverlay(SrchType type, int32_t index, const SrchLocation& at,
                                                     std::string title, uint32_t classCode);
// Files the overlays under the overlay kind and builds the kind's bubbles; nothing when
// there are none.
void Srch_AddResultOverlays(int32_t overlayKind, const OverlayList& overlays);
// Builds the overlay kind's bubbles when it has none, and again (after removing them) when
// the index lies beyond the ones built: a further page was loaded since.
void Srch_EnsureBubbles(int32_t overlayKind, int32_t index, const std::function<void()>& build);
// The popup of the bubble at the index of the overlay kind, shown for that overlay.
void Srch_ShowBubblePopup(int32_t overlayKind, int32_t index, bool lines);
// The place of an index among n results: 1 first (or below 0), 0 inner, 2 last (or at or
// beyond n), 3 the only one.
int Srch_PlaceOfIndex(int32_t index, int32_t n);
