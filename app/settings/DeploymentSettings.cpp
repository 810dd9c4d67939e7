#include "app/settings/DeploymentSettings.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"

CVGameConfigSceneData DeploymentSettings::DefaultGameConfig() {
    CVGameConfigSceneData data;
    data.FirstSongID = 1;
    data.APKVersionConfig = 1;
    return data;
}

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& file) {
    DeploymentSettings settings;
    std::optional<std::string> text = engine::files::ReadFile(file);
    if (!text)
        return settings;
    DeploymentSettings read;
    if (engine::FromJsonText(*text, read, file.string())) {
        settings = std::move(read);
    } else {
        engine::Log::Warning("[Settings]", "cannot read " + file.string() + "; using the built-in defaults");
    }
    return settings;
}
