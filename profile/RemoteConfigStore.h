#pragma once

#include <optional>

#include "profile/RemoteConfigDataModel.h"

class SongCatalogueStore;

/// The one remote-configuration record of the game. On first use it is the copy saved by an
/// earlier fetch, else the built-in copy, else the constructor defaults; a fetch replaces it
/// through Update. Applying a record also tells the ads facade and the catalogue (storage
/// base addresses, countries and regions with a list of their own).
class RemoteConfigStore {
public:
    explicit RemoteConfigStore(SongCatalogueStore& catalogue);

    /// The record in use, loaded first when none is held.
    const RemoteConfigDataModel& Get();
    bool Has() const { return m_record.has_value(); }
    /// Loads and applies the local record (ReadLocal) when none is held; else nothing.
    void LoadLocal();
    /// Applies a record, in this order: stores it, hands it to the ads facade, refreshes the
    /// catalogue's storage base address and its country and region lists, and saves it when
    /// `isSaveFile` is set. A failed save keeps the applied record and the old copy on disk.
    void Update(const RemoteConfigDataModel& newRemoteData, bool isSaveFile);

    /// The local record: the saved copy "RemoteConfigData" when it reads and parses, else
    /// the built-in resource of that name, else the defaults. A saved copy that cannot be
    /// read is deleted (it would block every later save of fetched values).
    static RemoteConfigDataModel ReadLocal();

private:
    SongCatalogueStore& m_catalogue;
    std::optional<RemoteConfigDataModel> m_record;
};
