#pragma once

#include "platform/runtime/Component.h"

/// The first scene's controller: loads the catalogue and starts the first song through the
/// loading scene.
class SplashController : public engine::Component {
protected:
    void Start() override;
};
