/*
 * The function-local static gives callers one common receiver and popup type.
 */
#include "overlay/base/BMKOverlayDelegate.h"

BMKOverlayDelegate& BMKOverlayDelegate::Instance() {
    static BMKOverlayDelegate instance;
    return instance;
}
