// The remote configuration (RemoteConfigData.json built in, or the saved copy of a fetched
// one) and the LocalizeSupport text it carries, read as the game manager reads them. What was
// read is what the game saves, so writing it and reading it back must give the same record.
#include "platform/runtime/Record.h"
#include "profile/LocalizeSupport.h"
#include "profile/RemoteConfigDataModel.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RemoteConfigDataModel config;
    if (!engine::FromJsonText(fuzz::Text(data, size), config, "saved RemoteConfigData"))
        return 0;

    LocalizeSupport localize;
    engine::FromJsonText(config.LocalizeSupport, localize, "LocalizeSupport");
    const std::string saved = engine::ToJsonText(config);
    RemoteConfigDataModel reread;
    fuzz::Check(engine::FromJsonText(saved, reread, "reread RemoteConfigData") && reread == config,
                "the saved configuration reads back the same", saved);
    return 0;
}
