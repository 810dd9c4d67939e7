#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The save-file copies the catalogue and the remote configuration keep of documents the
/// storage server or the remote configuration sent: one text under the shared key and
/// settings of the game's save files. Such a copy holds nothing that cannot be fetched again,
/// so an unreadable one may be deleted.
namespace savedcopy {

bool Exists(std::string_view file);

/// The text saved in `file`: nullopt silently when there is no such file, nullopt with a
/// warning (under `tag`, naming the copy as `what`) when it exists but cannot be read.
std::optional<std::string> Read(std::string_view tag, std::string_view file, std::string_view what);

/// Deletes the copy `file`; false when it could not be deleted.
bool Delete(std::string_view file);

/// Saves `text` as `file`. The store never overwrites a copy it cannot read, so such a copy
/// is deleted and the save made once more; a readable copy is never deleted. False (logged)
/// when the text is not saved.
bool Write(std::string_view tag, std::string_view file, std::string_view text, std::string_view what);

/// `file` under the storage base address `base` (a trailing "/" of the base is dropped).
std::string StorageAddress(std::string_view base, std::string_view file);

}  // namespace savedcopy
