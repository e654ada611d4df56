/*
 * Fills the outcome record from a plain position or from another outcome; both ways go through one
 * field-by-field copy.
 */
#include "matching/records/LocationInt.h"

namespace {

void copyPosition(const LocationInt& from, LocationInt& to) {
    to.longitude = from.longitude;
    to.latitude = from.latitude;
    to.accuracy = from.accuracy;
    to.haccuracy = from.haccuracy;
    to.speed = from.speed;
    to.bearing = from.bearing;
    to.frequency = from.frequency;
}

}  // namespace

LocationOut LocationOut::toLocationOut(const LocationInt& in) {
    LocationOut out;
    copyPosition(in, out);
    return out;
}

LocationOut LocationOut::copyWithZone() const {
    LocationOut out;
    copyPosition(*this, out);
    // The shared copy knows nothing of the outcome fields, so a new one has to be added here too.
    out.reliability = reliability;
    out.matchdegree = matchdegree;
    out.fow = fow;
    out.nrc = nrc;
    out.construct = construct;
    out.onRoad = onRoad;
    out.routeprepared = routeprepared;
    out.modle = modle;
    return out;
}
