/*
 * Reads JSON by recursive descent, appending nodes to one vector, each parent before its children,
 * and joining them by index through first and next. Document starts Value on the root; Value hands
 * brackets to Container, which calls Value again for each child. The parsing methods share the
 * position m_pos, which moves forward as text is accepted. A false from one of them ends the whole
 * parse, and Parse then drops the half-built tree. The views in the nodes point into the caller's
 * text or into m_decoded, so both must stay in place while nodes are read.
 */
#include "backend/PayloadJson.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace NakamaClient {

class PayloadJson::Parser {
public:
    Parser(std::string_view text, PayloadJson& doc) : m_text(text), m_doc(doc) {}

    bool Document() {
        SkipSpace();
        if (!Value(0))
            return false;
        SkipSpace();
        // Only white space may follow the value: "1 2" leaves the position at the 2, short of the
        // end, and is refused.
        return m_pos == m_text.size();
    }

private:
    void SkipSpace() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_pos;
        }
    }
    bool Literal(std::string_view word) {
        // substr is cut off at the end of the text, so a lone "tr" just compares unequal to
        // "true". "truex" passes here and fails in the caller, which finds the x where a comma, a
        // closing bracket or the end must be.
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }
    std::uint32_t NewNode(Type type) {
        // Callers get an index, not a reference, because a later push_back may move the vector's
        // storage.
        m_doc.m_nodes.push_back(Node{});
        m_doc.m_nodes.back().type = type;
        return static_cast<std::uint32_t>(m_doc.m_nodes.size() - 1);
    }

    /// One value; its node is the next one made.
    bool Value(int depth) {
        if (m_pos >= m_text.size())
            return false;
        const std::size_t start = m_pos;
        const char c = m_text[m_pos];
        std::uint32_t index = 0;
        bool ok = false;
        if (c == '{' || c == '[') {
            // depth counts the enclosing containers, from 0 at the root, so 64 nested arrays are
            // accepted and a 65th is refused. This bounds the recursion between Value and
            // Container.
            if (depth >= MAX_DEPTH)
                return false;
            // Making the container's node before reading its children is what puts the root at
            // index 0, where Root() looks for it.
            index = NewNode(c == '{' ? Type::Object : Type::Array);
            ok = Container(index, depth, c == '{');
        } else if (c == '"') {
            index = NewNode(Type::String);
            std::string_view content;
            ok = String(content);
            m_doc.m_nodes[index].string = content;
        } else if (c == 't' || c == 'f') {
            index = NewNode(Type::Bool);
            ok = Literal(c == 't' ? "true" : "false");
        } else if (c == 'n') {
            index = NewNode(Type::Null);
            ok = Literal("null");
        } else {
            // Every other character lands here, a stray bracket or comma included; NumberGrammar
            // refuses what starts with neither a minus sign nor a digit.
            index = NewNode(Type::Number);
            ok = Number();
        }
        // The node is looked up by index again, as reading children may have moved the vector. raw
        // covers quotes and brackets but not the white space around the value.
        if (ok)
            m_doc.m_nodes[index].raw = m_text.substr(start, m_pos - start);
        return ok;
    }

    void Link(std::uint32_t container, std::uint32_t& last, std::uint32_t child) {
        // This reference holds because nothing is pushed while linking. `last` is the previous
        // sibling, or NONE before the first child, so appending needs no walk along the list.
        Node& parent = m_doc.m_nodes[container];
        if (last == NONE)
            parent.first = child;
        else
            m_doc.m_nodes[last].next = child;
        last = child;
        ++parent.count;
    }

    /// The members of an object or the elements of an array, from its opening bracket to its
    /// closing one; an object's members are each a key, a colon and a value.
    bool Container(std::uint32_t index, int depth, bool object) {
        const char close = object ? '}' : ']';
        ++m_pos;  // { or [
        SkipSpace();
        // An empty container is accepted only here. After a comma the loop demands another member,
        // so "[]" passes and "[1,]" is refused.
        if (m_pos < m_text.size() && m_text[m_pos] == close) {
            ++m_pos;
            return true;
        }
        std::uint32_t last = NONE;
        while (true) {
            std::string_view key;
            if (object && !Key(key))
                return false;
            // Value makes the child's own node before any grandchild, so the size now is the
            // child's index. In [[1],2] the root is 0, the inner array 1, its number 2 and the
            // last number 3; the root's first is 1 and node 1's next is 3.
            const auto child = static_cast<std::uint32_t>(m_doc.m_nodes.size());
            if (!Value(depth + 1))
                return false;
            // The key can only be stored now, since the child's node did not exist before Value
            // ran.
            if (object)
                m_doc.m_nodes[child].key = key;
            Link(index, last, child);
            SkipSpace();
            if (m_pos >= m_text.size())
                return false;
            if (m_text[m_pos] == close) {
                ++m_pos;
                return true;
            }
            if (m_text[m_pos] != ',')
                return false;
            ++m_pos;
            SkipSpace();
        }
    }

    /// A member's key and its colon, leaving the position at the value.
    bool Key(std::string_view& key) {
        if (m_pos >= m_text.size() || m_text[m_pos] != '"')
            return false;
        if (!String(key))
            return false;
        SkipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != ':')
            return false;
        ++m_pos;
        SkipSpace();
        return true;
    }

    bool Digits() {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            ++m_pos;
        return m_pos > start;
    }

    /// A number, refused (as the reference parser does) when it lies beyond the double range.
    bool Number() {
        const std::size_t start = m_pos;
        bool exponent = false;
        if (!NumberGrammar(exponent))
            return false;
        // Without an exponent, 300 characters stay below 1e300, which a double holds, so the
        // conversion is skipped for ordinary numbers. 1e400 converts to infinity and is refused,
        // while 1e-400 stays finite and passes.
        if (exponent || m_pos - start > 300) {
            // strtod needs a terminated string, which a view into the text is not.
            const std::string copy(m_text.substr(start, m_pos - start));
            if (!std::isfinite(std::strtod(copy.c_str(), nullptr)))
                return false;
        }
        return true;
    }

    bool NumberGrammar(bool& exponent) {
        if (m_pos < m_text.size() && m_text[m_pos] == '-')
            ++m_pos;
        if (m_pos >= m_text.size())
            return false;
        // A leading zero ends the integer part: for "01" the position stops at the 1, and the
        // caller refuses it as an unexpected character.
        if (m_text[m_pos] == '0')
            ++m_pos;
        else if (!Digits())
            return false;
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!Digits())
                return false;
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            exponent = true;
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (!Digits())
                return false;
        }
        return true;
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    bool Hex4(std::uint32_t& out) {
        // All four digits must be there before any is read. A bad digit leaves the position past
        // it, which does no harm because the failure ends the parse.
        if (m_pos + 4 > m_text.size())
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(m_text[m_pos++]);
            if (h < 0)
                return false;
            out = out * 16 + static_cast<std::uint32_t>(h);
        }
        return true;
    }
    static void AppendUtf8(std::string& out, std::uint32_t cp) {
        // Picks the shortest form for the code point: 0xE9 becomes the two bytes C3 A9. Surrogates
        // must be sorted out by the caller, as they are not checked here.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    /// One UTF-8 sequence starting at m_pos (a byte of 0x80 or more); false when invalid.
    bool Utf8Sequence() {
        const auto b0 = static_cast<unsigned char>(m_text[m_pos]);
        int length = 0;
        std::uint32_t cp = 0;
        // C0 and C1 could only begin overlong forms, 80 to BF are continuation bytes, and F5 and
        // up lie beyond Unicode, so all of these fall through to the refusal.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
        } else {
            return false;
        }
        if (m_pos + static_cast<std::size_t>(length) > m_text.size())
            return false;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        for (int i = 1; i < length; ++i) {
            const auto b = static_cast<unsigned char>(m_text[m_pos + static_cast<std::size_t>(i)]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        m_pos += static_cast<std::size_t>(length);
        return true;
    }

    /// A string at m_pos (on its opening quote); `out` views the text or, with escapes, a decoded copy.
    bool String(std::string_view& out) {
        ++m_pos;  // "
        const std::size_t start = m_pos;
        // Stays null until the first escape, so a string without escapes costs no copy.
        std::string* decoded = nullptr;
        std::size_t copied = start;  // text up to here is in `decoded`
        while (true) {
            if (m_pos >= m_text.size())
                return false;
            // Read as unsigned, because a negative char for a byte of 0x80 or more would pass for
            // a control character below.
            const auto c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                if (!Utf8Sequence())
                    return false;
                continue;
            }
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            if (decoded == nullptr) {
                m_doc.m_decoded.emplace_back();
                decoded = &m_doc.m_decoded.back();
            }
            // Copies the plain run before the escape. For ab\ncd this appends "ab", the switch
            // adds the line feed, and "cd" follows at the closing quote.
            decoded->append(m_text.substr(copied, m_pos - copied));
            ++m_pos;
            if (m_pos >= m_text.size())
                return false;
            const char e = m_text[m_pos++];
            switch (e) {
                case '"': *decoded += '"'; break;
                case '\\': *decoded += '\\'; break;
                case '/': *decoded += '/'; break;
                case 'b': *decoded += '\b'; break;
                case 'f': *decoded += '\f'; break;
                case 'n': *decoded += '\n'; break;
                case 'r': *decoded += '\r'; break;
                case 't': *decoded += '\t'; break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!Hex4(cp))
                        return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (m_pos + 2 > m_text.size() || m_text[m_pos] != '\\' || m_text[m_pos + 1] != 'u')
                            return false;
                        m_pos += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return false;
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200
                        // = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    AppendUtf8(*decoded, cp);
                    break;
                }
                default:
                    return false;
            }
            copied = m_pos;
        }
        if (decoded == nullptr) {
            out = m_text.substr(start, m_pos - start);
        } else {
            decoded->append(m_text.substr(copied, m_pos - copied));
            // The view is taken once the copy is complete, since appending can move its
            // characters.
            out = *decoded;
        }
        ++m_pos;  // "
        return true;
    }

    std::string_view m_text;
    PayloadJson& m_doc;
    std::size_t m_pos = 0;
};

std::optional<PayloadJson> PayloadJson::Parse(std::string_view text) {
    // Each node uses up at least one character, so a text shorter than NONE keeps every index
    // below the end marker.
    if (text.size() >= NONE)
        return std::nullopt;
    PayloadJson doc;
    doc.m_nodes.reserve(text.size() / 8 + 4);
    Parser parser(text, doc);
    if (!parser.Document())
        return std::nullopt;
    // The document is moved out, and a moved deque keeps its strings in place, so views of decoded
    // strings stay valid.
    return doc;
}

const PayloadJson::Node* PayloadJson::Find(const Node& object, std::string_view key) const {
    if (object.type != Type::Object)
        return nullptr;
    // The walk goes on after a match so that the last of several equal keys wins. Keys are
    // compared in unescaped form.
    const Node* found = nullptr;
    for (std::uint32_t i = object.first; i != NONE; i = m_nodes[i].next)
        if (m_nodes[i].key == key)
            found = &m_nodes[i];
    return found;
}

}  // namespace NakamaClient
