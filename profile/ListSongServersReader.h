#pragma once

#include <string_view>

#include "profile/ListSongServersConfig.h"

/// Reads a catalogue document straight from its text, without building a JSON tree first:
/// a server catalogue holds thousands of songs and the tree costs more than the records.
/// The result and the warning lines are those of engine::FromJsonText: a missing key keeps
/// the field's default, an unknown key is ignored, a value of the wrong type keeps the
/// default (a wrong list element is skipped) with one warning line, and integer fields take
/// integers or integral floats within range. The warning lines are the mapping's own, in
/// document order, written only once the whole text has been read as JSON.
class ListSongServersReader {
public:
    /// Parses `text` into `out`. Returns false, logs, and leaves `out` unchanged when the text
    /// is not JSON or not an object. `context` names the document in warnings.
    static bool Read(std::string_view text, ListSongServersConfig& out, std::string_view context = {});
};
