/*
 * Holds the current prefetch distances for the whole process, starting from the ConfigureAttri
 * defaults until a setter replaces them. Each value is atomic by itself, but distance and step are
 * stored one after the other, not as a pair.
 */
#include "matching/prefetch/PrefetchDistances.h"

#include "matching/records/ConfigureAttri.h"

PrefetchDistances& PrefetchDistances::instance() {
    static PrefetchDistances distances;
    return distances;
}

PrefetchDistances::PrefetchDistances() {
    reset();
}

void PrefetchDistances::setHasRoute(int32_t distance, int32_t step) {
    vHasRoutePrefetchDis.store(distance);
    vHasRoutePrefetchStep.store(step);
}

void PrefetchDistances::setNoRoute(int32_t distance, int32_t step) {
    vNoRoutePrefetchDis.store(distance);
    vNoRoutePrefetchStep.store(step);
}

void PrefetchDistances::reset() {
    const ConfigureAttri& attri = ConfigureAttri::instance();
    setHasRoute(attri.vHasRoutePrefetchDis, attri.vHasRoutePrefetchStep);
    setNoRoute(attri.vNoRoutePrefetchDis, attri.vNoRoutePrefetchStep);
}
