/*
 * Answers both edge queries by handing the whole identifier to makeBlockData.
 */
#include "matching/network/BlockDataID.h"

#include "matching/network/makeBlockData.h"

double BlockDataID::getLeft() const {
    return makeBlockData::getLeft(*this);
}

double BlockDataID::getBottom() const {
    return makeBlockData::getBottom(*this);
}
