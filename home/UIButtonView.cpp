/*
 * Lets code change a button's action, picture and label, with the longer overloads building on the
 * shorter ones. Widgets that are not set are skipped, so a view may lack a label or a marker.
 */
#include "home/UIButtonView.h"

#include "home/UITextView.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"

void UIButtonView::Setup(ClickAction action) {
    if (m_btn == nullptr)
        return;
    // Clearing comes before the check on the action, so an empty action leaves the button with no
    // listeners.
    m_btn->onClick.RemoveAllListeners();
    if (action)
        m_btn->onClick.AddListener(std::move(action));
}

// Nothing is cleared here: two calls with an action leave two listeners, and one click runs both.
// The five-argument overload behaves the same way because it calls this one.
void UIButtonView::Setup(ClickAction action, const std::string& txtButton) {
    if (m_btn != nullptr && action)
        m_btn->onClick.AddListener(std::move(action));
    if (m_txtView != nullptr && !txtButton.empty())
        m_txtView->SetText(txtButton);
}

void UIButtonView::Setup(ClickAction action, const std::string& bgButton, const std::string& txtButton,
                         engine::Color txtColor, engine::Color outlineColor) {
    Setup(std::move(action), txtButton);
    ChangeState(bgButton, txtColor, outlineColor);
}

void UIButtonView::ChangeState(const std::string& bgButton, engine::Color txtColor,
                               engine::Color outlineColor) {
    ChangeState(bgButton);
    if (m_txtView != nullptr) {
        m_txtView->SetTextColor(txtColor);
        m_txtView->SetOutlineColor(outlineColor);
    }
}

void UIButtonView::ChangeState(const std::string& bgButton) {
    if (m_btn == nullptr)
        return;
    // The picture is looked up on the button's own object; without an Image there, nothing
    // changes.
    if (auto* image = m_btn->gameObject()->GetComponent<engine::Image>())
        image->sprite = bgButton;
}

void UIButtonView::ChangeStateActive(bool enable, engine::Color txtColor, engine::Color outlineColor) {
    if (m_objStatusActive != nullptr)
        m_objStatusActive->SetActive(enable);
    if (m_txtView != nullptr) {
        m_txtView->SetTextColor(txtColor);
        m_txtView->SetOutlineColor(outlineColor);
    }
}
