// Remote values as a file or an HTTP reply brings them, and the analytics settings that say
// where they come from. Whatever the text: parsing never throws; every value reads in every
// type without fault, and a number read as text reads back to the same number; copying the
// values into the remote-configuration record changes only fields whose keys the values hold,
// and leaves no float field non-finite; the settings read write out and load back the same.
#include <charconv>
#include <cmath>

#include "monetization/AnalyticsSettings.h"
#include "monetization/FirebaseManager.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/sdk/analytics/RemoteValues.h"
#include "profile/RemoteConfigDataModel.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace engine::sdk::analytics;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);

    std::string error;
    if (std::optional<RemoteValues> values = ParseRemoteValues(text, &error)) {
        for (const auto& [key, held] : *values) {
            const ConfigValue value(held, ValueSource::Remote);
            const std::optional<std::string> asText = value.StringValue();
            fuzz::Check(asText.has_value(), "every scalar reads as text", key);
            (void)value.BooleanValue();
            (void)value.LongValue();
            if (const double* d = std::get_if<double>(&held); d != nullptr && std::isfinite(*d)) {
                double back = 0.0;
                const auto r = std::from_chars(asText->data(), asText->data() + asText->size(), back);
                fuzz::Check(r.ec == std::errc{} && back == *d, "a number's text reads back the same", *asText);
            }
            (void)value.DoubleValue();
        }
        RemoteConfigDataModel record;
        const RemoteConfigDataModel defaults;
        FirebaseManager::CopyRemoteValues(
            [&](std::string_view key) {
                auto found = values->find(key);
                return found == values->end() ? ConfigValue() : ConfigValue(found->second, ValueSource::Remote);
            },
            record);
        for (const auto& field : engine::Fields<RemoteConfigDataModel>()) {
            const engine::FieldValue now = field.get(record);
            if (!values->contains(field.name))
                fuzz::Check(now == field.get(defaults), "a key the values lack keeps its field", std::string(field.name));
            if (const double* d = std::get_if<double>(&now))
                fuzz::Check(std::isfinite(*d), "float fields stay finite", std::string(field.name));
        }
    } else {
        fuzz::Check(!error.empty(), "a refused text says why", std::string(text));
    }

    AnalyticsSettings settings;
    if (engine::FromJsonText(text, settings)) {
        const RemoteSource source = RemoteSource::Parse(settings.RemoteValues);
        fuzz::Check((source.kind == RemoteSource::Kind::None) == settings.RemoteValues.empty(),
                    "only an empty source is none", settings.RemoteValues);
        const std::string written = engine::ToJsonText(settings);
        AnalyticsSettings reread;
        fuzz::Check(engine::FromJsonText(written, reread) && engine::ToJsonText(reread) == written,
                    "the settings read write out and load back the same", written);
    }
    return 0;
}
