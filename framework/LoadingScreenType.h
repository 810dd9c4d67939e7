#pragma once

/// The overlay screens shown while something slow happens.
enum class LoadingScreenType { Default = 0, BreakAds = 1, Custom = 2 };
