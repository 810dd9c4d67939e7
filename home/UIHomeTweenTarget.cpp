/*
 * Clears the shared instance, unless a newer target has already replaced it.
 */
#include "home/UIHomeTweenTarget.h"

void UIHomeTweenTarget::OnDestroy() {
    if (s_instance == this)
        s_instance = nullptr;
}
