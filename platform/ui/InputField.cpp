/*
 * Edits a line of text: a click gives focus, and while focused Update applies backspace and typed
 * characters. The result goes through SetText, which refreshes the display before onValueChanged
 * runs. Return ends the edit and fires onEndEdit.
 */
#include "platform/ui/InputField.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Graphic.h"

namespace engine {
namespace {

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
    // points; a two-byte "é" counts once.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

void PopCodePoint(std::string& s) {
    // Removes continuation bytes until the lead byte is gone too, so no partial character is left.
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80)
            break;
    }
}

}  // namespace

void InputField::SetText(const std::string& text) {
    // Lets Update call this on every pass without firing the event when nothing changed.
    if (text == m_text)
        return;
    m_text = text;
    Refresh();
    onValueChanged.Invoke(m_text);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    m_text = text;
    Refresh();
}

void InputField::ActivateInputField() {
    if (interactable)
        m_focused = true;
}

void InputField::DeactivateInputField() {
    if (!m_focused)
        return;
    // Cleared before the callback, so a nested call returns at once.
    m_focused = false;
    onEndEdit.Invoke(m_text);
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (interactable && InteractableInGroups(*this))
        ActivateInputField();
}

std::string InputField::Accept(const std::string& typed) const {
    std::string out;
    for (char c : typed) {
        bool digit = c >= '0' && c <= '9';
        switch (contentType) {
            case ContentType::Standard:
                if (c != '\n' && c != '\r')
                    out.push_back(c);
                break;
            case ContentType::IntegerNumber:
                // A minus passes only into an empty field and ahead of other accepted characters:
                // "5-3" becomes "53".
                if (digit || (c == '-' && m_text.empty() && out.empty()))
                    out.push_back(c);
                break;
            case ContentType::DecimalNumber:
                if (digit || c == '.' || (c == '-' && m_text.empty() && out.empty()))
                    out.push_back(c);
                break;
        }
    }
    return out;
}

void InputField::Update() {
    if (!m_focused)
        return;
    std::string next = m_text;
    if (Input::GetKeyDown(KeyCode::Backspace))
        PopCodePoint(next);
    next += Accept(Input::inputString());
    if (characterLimit > 0) {
        // Trims from the end: with limit 3, "abcd" becomes "abc".
        while (CodePoints(next) > static_cast<size_t>(characterLimit))
            PopCodePoint(next);
    }
    // Stored before Return is handled, so onEndEdit receives this pass's typing.
    SetText(next);
    if (Input::GetKeyDown(KeyCode::Return))
        DeactivateInputField();
}

void InputField::Refresh() {
    if (textComponent != nullptr)
        textComponent->SetText(m_text);
    if (placeholder != nullptr)
        placeholder->gameObject()->SetActive(m_text.empty());
}

}  // namespace engine
