#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/ui/Button.h"

namespace engine {

class Text;

/// A one-line text entry: a click focuses it; typed text (Input::inputString) is appended,
/// Backspace deletes the last character, Return or a click elsewhere ends the edit.
class InputField : public Component, public IPointerHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    ContentType contentType = ContentType::Standard;
    /// Most characters (code points) kept; 0 for no limit.
    int characterLimit = 0;
    bool interactable = true;
    UIValueEvent<std::string> onValueChanged;
    UIValueEvent<std::string> onEndEdit;

    const std::string& text() const { return m_text; }
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool isFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(const PointerEventData& data) override;

protected:
    void Awake() override { Refresh(); }
    void Update() override;

private:
    std::string Accept(const std::string& typed) const;
    void Refresh();
    std::string m_text;
    bool m_focused = false;
};

}  // namespace engine
