/*
 * A click only reports the button's label; the look changes separately, when Active is called.
 */
#include "home/UIButtonHomeCategory.h"

#include "framework/SoundManager.h"
#include "platform/runtime/GameObject.h"

void UIButtonHomeCategory::Active(bool isActive) {
    m_isActive = isActive;
    if (m_bgOn != nullptr)
        m_bgOn->SetActive(isActive);
    if (m_bgOff != nullptr)
        m_bgOff->SetActive(!isActive);
    if (m_txtContent != nullptr)
        m_txtContent->color = isActive ? m_colorTextActive : m_colorTextNormal;
}

void UIButtonHomeCategory::OnClickButton() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    // Calling an empty std::function would throw, so a click before SetUp just plays the sound.
    if (m_onClickBtn)
        m_onClickBtn(m_SongLabel);
}
