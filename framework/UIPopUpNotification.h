#pragma once

#include <functional>
#include <string>

#include "framework/UIPopUp.h"

namespace engine {
class Text;
}

/// The generic notice: a title, a text and an action run after it closes.
class UIPopUpNotification : public UIPopUp {
public:
    engine::Text* m_txtTitle = nullptr;
    engine::Text* m_txtDescription = nullptr;
    std::function<void()> OnButtonConfirmed;

    void SetUp(const std::string& title, const std::string& description, std::function<void()> action);
    /// The base close, then the stored action.
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;
};
