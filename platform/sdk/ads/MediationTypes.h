#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/EnumNames.h"

namespace engine::sdk::mediation {

/// Named places for an ad view (banner, medium rectangle) on the screen.
enum class AdViewPosition : int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};
ENGINE_ENUM_NAMES(AdViewPosition, TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft,
                  BottomCenter, BottomRight)

/// Where an ad view goes: a named position, or a point in view pixels (top-left origin).
struct AdViewConfiguration {
    AdViewPosition Position = AdViewPosition::BottomCenter;
    float XCoordinate = 0.0f;
    float YCoordinate = 0.0f;
    bool UseCoordinates = false;

    static AdViewConfiguration At(AdViewPosition position) { return {position, 0.0f, 0.0f, false}; }
    static AdViewConfiguration AtPoint(float x, float y) { return {AdViewPosition::TopLeft, x, y, true}; }
};

/// Why a load or a show failed.
enum class ErrorCode : int32_t {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    InvalidAdUnitId = -5603,
};

ENGINE_ENUM_NAMES(ErrorCode, Unspecified, NoFill, AdLoadFailed, AdDisplayFailed, NetworkError,
                  NetworkTimeout, NoNetwork, FullscreenAdAlreadyShowing, FullscreenAdNotReady, InvalidAdUnitId)

}  // namespace engine::sdk::mediation
