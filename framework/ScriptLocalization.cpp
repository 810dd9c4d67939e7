/*
 * Looks terms up in the engine and keeps two of them in function-local statics, which a later
 * language change does not reach.
 */
#include "framework/ScriptLocalization.h"

#include "platform/ui/Localization.h"

std::string ScriptLocalization::Get(std::string_view term) {
    return engine::Localization::Get(term);
}

const std::string& ScriptLocalization::ENTER_YOUR_NAME() {
    static const std::string text = Get("ENTER_YOUR_NAME");
    return text;
}

const std::string& ScriptLocalization::DISCOVER() {
    static const std::string text = Get("DISCOVER");
    return text;
}
