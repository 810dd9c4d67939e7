#pragma once

#include "platform/runtime/Component.h"

/// An empty cell of a recycling list view: a spacer row with no content of its own.
class UIHomeItemEmpty : public engine::Component {};
