// The deployment settings file (settings.json, or --config FILE) as the game reads it at
// start. Whatever it holds, the settings read must write out and load back the same.
#include "app/settings/DeploymentSettings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::TempDir() / "settings.json";
    fuzz::WriteBytes(file, fuzz::Text(data, size));
    const DeploymentSettings settings = DeploymentSettings::Load(file);

    const std::string written = engine::ToJsonText(settings);
    fuzz::WriteBytes(file, written);
    const std::string reread = engine::ToJsonText(DeploymentSettings::Load(file));
    fuzz::Check(reread == written, "the settings read write out and load back the same", written + "\n" + reread);
    return 0;
}
