#pragma once

/// How a popup appears when opened.
enum class PopUpAppearType {
    None = 0,
    MoveDownToUp = 1,
    MoveUpToDown = 2,
    ScaleSmallToBig = 3,
    ScaleFromButton = 4
};
