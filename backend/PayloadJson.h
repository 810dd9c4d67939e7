#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NakamaClient {

/// A small strict JSON reader for the server functions' payloads: one pass over the text into
/// a flat tree, strings unescaped only where they hold escapes, and every value keeping its
/// place in the text, so that a member's "JSON text unchanged" is the slice it came from.
/// Text that is not JSON (bad grammar, invalid UTF-8, control characters in strings, nesting
/// deeper than MAX_DEPTH, anything after the value) is refused whole.
class PayloadJson {
public:
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };
    static constexpr int MAX_DEPTH = 64;
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;

    struct Node {
        Type type = Type::Null;
        /// For strings the unescaped content; for members also the key (see Key()).
        std::string_view string;
        std::string_view key;
        /// The value's own text in the document.
        std::string_view raw;
        std::uint32_t first = NONE;  ///< first child of an array or object
        std::uint32_t next = NONE;   ///< next sibling
        std::uint32_t count = 0;     ///< children of an array or object
    };

    /// Parses `text`; the text must outlive the document. Nullopt when it is not JSON.
    static std::optional<PayloadJson> Parse(std::string_view text);

    const Node& Root() const { return m_nodes[0]; }
    const Node& At(std::uint32_t index) const { return m_nodes[index]; }
    /// The member `key` of an object (the last one when a key repeats); null when absent.
    const Node* Find(const Node& object, std::string_view key) const;
    /// A string's content, else the value's JSON text.
    static std::string Text(const Node& node) {
        return std::string(node.type == Type::String ? node.string : node.raw);
    }

    /// Children of an array or object, in document order.
    template <class F>
    void ForEach(const Node& container, F&& f) const {
        for (std::uint32_t i = container.first; i != NONE; i = m_nodes[i].next)
            f(m_nodes[i]);
    }

private:
    class Parser;

    std::vector<Node> m_nodes;
    /// Unescaped strings; a deque keeps them in place as it grows.
    std::deque<std::string> m_decoded;
};

}  // namespace NakamaClient
