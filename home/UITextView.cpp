/*
 * Forwards text and colours to the label in m_txt and does nothing while none is set; Setup goes
 * through the three setters and so shares their checks.
 */
#include "home/UITextView.h"

void UITextView::Setup(const std::string& text, engine::Color textColor, engine::Color outlineColor) {
    SetText(text);
    SetTextColor(textColor);
    SetOutlineColor(outlineColor);
}

void UITextView::SetText(const std::string& text) {
    if (m_txt != nullptr)
        m_txt->text = text;
}

void UITextView::SetTextColor(engine::Color color) {
    if (m_txt != nullptr)
        m_txt->color = color;
}

void UITextView::SetOutlineColor(engine::Color color) {
    if (m_txt != nullptr && m_txt->outline)
        m_txt->outlineColor = color;
}
