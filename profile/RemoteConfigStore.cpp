/*
 * Holds the game's single remote configuration and pushes each new record out to the parts that
 * depend on it. A first Get with nothing held goes through LoadLocal and ReadLocal into Update,
 * the same path a fetched record takes, so ads and catalogue are set up whichever way the record
 * arrived. Only the disk write differs, chosen by a flag of Update. Failures while reading the
 * local copies are logged and lead to the next source, so a record is held after the first load.
 */
#include "profile/RemoteConfigStore.h"

#include <string>
#include <utility>

#include "framework/CVGameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/services/Services.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/SavedCopy.h"
#include "profile/SongCatalogueStore.h"

namespace {
constexpr const char* TAG = "[GameManager]";
}  // namespace

RemoteConfigStore::RemoteConfigStore(SongCatalogueStore& catalogue) : m_catalogue(catalogue) {}

const RemoteConfigDataModel& RemoteConfigStore::Get() {
    if (!m_record)
        LoadLocal();
    // The reference points into m_record, so a later Update changes what its holder sees; copy the
    // fields that must stay the same across an update.
    return *m_record;
}

void RemoteConfigStore::LoadLocal() {
    if (m_record)
        return;
    // Passes false because these values came from local storage or the build, so there is nothing
    // new to write to disk.
    Update(ReadLocal(), false);
}

RemoteConfigDataModel RemoteConfigStore::ReadLocal() {
    const std::string_view file = GameDataFilePath::REMOTE_CONFIG_PATH;
    if (savedcopy::Exists(file)) {
        std::optional<std::string> saved = savedcopy::Read(TAG, file, "remote configuration");
        RemoteConfigDataModel parsed;
        if (saved && !saved->empty() && engine::FromJsonText(*saved, parsed, "saved RemoteConfigData")) {
            engine::Log::Info(TAG, "remote configuration: the saved copy");
            return parsed;
        }
        engine::Log::Warning(TAG, "the saved remote configuration is unusable; using the built-in copy");
        if (!saved) {
            // An unreadable copy would block every later save of fetched values; it holds
            // nothing the next fetch does not bring back.
            savedcopy::Delete(file);
        }
    }
    std::optional<std::string> builtIn = engine::Resources::TryLoadText(file);
    // A fresh record, so that fields filled in by a failed parse of the saved copy cannot mix with
    // the built-in values.
    RemoteConfigDataModel parsed;
    if (!builtIn || builtIn->empty()) {
        engine::Log::Warning(TAG, "no built-in remote configuration; using the defaults");
        return RemoteConfigDataModel{};
    }
    if (!engine::FromJsonText(*builtIn, parsed, "built-in RemoteConfigData")) {
        engine::Log::Warning(TAG, "the built-in remote configuration cannot be parsed; using the defaults");
        return RemoteConfigDataModel{};
    }
    engine::Log::Info(TAG, "remote configuration: the built-in copy");
    return parsed;
}

void RemoteConfigStore::Update(const RemoteConfigDataModel& newRemoteData, bool isSaveFile) {
    // Must come first: the calls below read m_record, and a Get made while it is still empty would
    // start LoadLocal and enter Update again.
    m_record = newRemoteData;
    services::Ads().SetupConfig(*m_record);
    m_catalogue.UpdateStorageURL();
    m_catalogue.LoadLocalizeSupport(m_record->LocalizeSupport);
    if (isSaveFile && !engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, engine::ToJsonText(*m_record),
                                                   GameDataFilePath::REMOTE_CONFIG_PATH,
                                                   CVGameConfig::SaveSetting())) {
        engine::Log::Error(TAG, "the remote configuration could not be saved; the previous copy is kept");
    }
}
