#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/runtime/Log.h"

/// A list used as a stack whose top is index 0 (the back-button stack): Push puts the
/// newest item in front, Pop takes it from the front. Works on std::vector, std::deque and
/// std::list.
class ListExtension {
public:
    template <class List>
    static void Push(List& list, typename List::value_type item) {
        list.insert(list.begin(), std::move(item));
    }

    /// Removes and returns the front item; nullopt and an error line for an empty list.
    template <class List>
    static std::optional<typename List::value_type> Pop(List& list) {
        return Pop(list, 0);
    }

    /// Removes and returns the item at `index`; nullopt and an error line when there is none.
    template <class List>
    static std::optional<typename List::value_type> Pop(List& list, std::size_t index) {
        if (index >= list.size()) {
            engine::Log::Error("[ListExtension]", engine::Concat("Pop at index ", index, " of a list of ",
                                                                 list.size(), " items"));
            return std::nullopt;
        }
        auto it = std::next(list.begin(), static_cast<std::ptrdiff_t>(index));
        std::optional<typename List::value_type> item(std::move(*it));
        list.erase(it);
        return item;
    }
};
