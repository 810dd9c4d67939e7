/*
 * Turns catalogue text into a ListSongServersConfig in one pass: Read hands a CatalogueHandler to
 * nlohmann's SAX parser, which calls it for each JSON event. The handler keeps a stack of the
 * objects and arrays it is reading, and the frame on top decides where the next value goes. A song
 * is built in m_song and joins Result when its object closes. Unknown values are passed over by
 * counting their nesting, while values of the wrong type become warnings. Read hands out the
 * result and writes those warnings only after the whole text has parsed.
 */
#include "profile/ListSongServersReader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/Record.h"

namespace {

using Json = nlohmann::json;
using engine::detail::JsonPath;

/// Every key the reader knows, over the three record types of the document.
enum class Field {
    // Also the state of a fresh frame and of a key that no table lists; a value arriving for it is
    // dropped without a warning.
    Unknown,
    Version,
    MinVersionSupport,
    ListSong,
    Difficult,
    SongLabels,
    ID,
    Name,
    SongNameDownload,
    Author,
    Price,
    Tags,
    BackgroundID,
    IsLocal,
    ThemesID,
    // In the text these keys are plain "Type" and "Value"; they get longer names here because all
    // record types share this enum.
    PriceType,
    PriceValue,
};

// The first three are objects, the last three arrays. Frame::IsObject lists the object kinds, so a
// new one has to be added there too.
enum class FrameKind { Catalogue, Song, Price, SongList, LabelList, TagList };

/// One open object or array of the document.
struct Frame {
    explicit Frame(FrameKind frameKind) : kind(frameKind) {}

    FrameKind kind;
    /// Objects: the field whose value comes next, and its name (a literal, kept for paths).
    Field field = Field::Unknown;
    std::string_view name;
    /// Arrays: index of the next element.
    std::size_t index = 0;

    // Tells which members of the frame count: field and name for an object, index for an array.
    bool IsObject() const {
        return kind == FrameKind::Catalogue || kind == FrameKind::Song || kind == FrameKind::Price;
    }
};

struct FieldName {
    std::string_view name;
    Field field;
};

constexpr FieldName CATALOGUE_FIELDS[] = {{"Version", Field::Version},
                                          {"MinVersionSupport", Field::MinVersionSupport},
                                          {"ListSong", Field::ListSong}};
// A new song field needs a row here, an enumerator in Field and cases in ExpectedOf, StoreScalar
// and ResetField. A list or record field is opened in start_array or start_object instead of
// StoreScalar.
constexpr FieldName SONG_FIELDS[] = {{"Difficult", Field::Difficult},
                                     {"SongLabels", Field::SongLabels},
                                     {"ID", Field::ID},
                                     {"Name", Field::Name},
                                     {"SongNameDownload", Field::SongNameDownload},
                                     {"Author", Field::Author},
                                     {"Price", Field::Price},
                                     {"Tags", Field::Tags},
                                     {"BackgroundID", Field::BackgroundID},
                                     {"IsLocal", Field::IsLocal},
                                     {"ThemesID", Field::ThemesID}};
constexpr FieldName PRICE_FIELDS[] = {{"Type", Field::PriceType}, {"Value", Field::PriceValue}};

// The comparison is exact, case included, so "name" does not match "Name" and counts as unknown.
// Null means no match.
template <std::size_t N>
const FieldName* Find(const FieldName (&table)[N], std::string_view key) {
    for (const FieldName& entry : table) {
        if (entry.name == key)
            return &entry;
    }
    return nullptr;
}

/// One scalar of the document as the parser reported it.
struct Scalar {
    // The type says which member below holds the value; the others keep their defaults, and Null
    // uses none of them.
    enum class Type { Null, Bool, Integer, Unsigned, Float, String } type = Type::Null;
    bool boolean = false;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double number = 0.0;
    // Borrowed from the parser for the length of one event. It is not const, so that StoreScalar
    // can move the text out.
    std::string* text = nullptr;
};

/// The integer rule of the record mapping: integers within range, or integral finite floats.
bool ReadInt32(const Scalar& value, int32_t& out) {
    // The parser reports whole numbers without a minus sign as Unsigned and those with one as
    // Integer, so 5 and -5 take different cases. On failure `out` is left untouched.
    switch (value.type) {
        case Scalar::Type::Integer:
            if (!std::in_range<int32_t>(value.integer))
                return false;
            out = static_cast<int32_t>(value.integer);
            return true;
        case Scalar::Type::Unsigned:
            if (!std::in_range<int32_t>(value.unsignedInteger))
                return false;
            out = static_cast<int32_t>(value.unsignedInteger);
            return true;
        case Scalar::Type::Float: {
            const double v = value.number;
            // This is 2 to the power 31, 2147483648, which a double holds exactly. So 3.0 gives 3
            // and -2147483648.0 passes, while 3.5 and 2147483648.0 are refused. The test has to
            // come before the cast, because converting an out-of-range double to an integer is
            // undefined behaviour. A whole number too long for 64 bits also arrives as a float and
            // fails here.
            const double hi = std::ldexp(1.0, std::numeric_limits<int32_t>::digits);
            if (!std::isfinite(v) || std::trunc(v) != v || v < -hi || v >= hi)
                return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        default:
            return false;
    }
}

std::string Describe(const Scalar& value) {
    // DescribeJson takes a Json value, so the scalar is wrapped in one; this happens only when a
    // warning is due. For Null, j stays as constructed, which is JSON null.
    Json j;
    switch (value.type) {
        case Scalar::Type::Null:
            break;
        case Scalar::Type::Bool:
            j = value.boolean;
            break;
        case Scalar::Type::Integer:
            j = value.integer;
            break;
        case Scalar::Type::Unsigned:
            j = value.unsignedInteger;
            break;
        case Scalar::Type::Float:
            j = value.number;
            break;
        case Scalar::Type::String:
            j = *value.text;
            break;
    }
    return engine::detail::DescribeJson(j);
}

std::string ExpectedOf(Field field) {
    using engine::detail::TypeName;
    // Without a default case, a compiler that warns about unhandled enumerators points here when
    // Field grows. The "unknown" at the end is not reached through WrongField, whose callers sort
    // out Unknown fields first.
    switch (field) {
        case Field::Version:
        case Field::MinVersionSupport:
        case Field::ID:
        case Field::BackgroundID:
        case Field::ThemesID:
        case Field::PriceValue:
            return TypeName<int>();
        case Field::Difficult:
            return TypeName<SongDifficult>();
        case Field::PriceType:
            return TypeName<PriceType>();
        case Field::ListSong:
            return TypeName<std::vector<SongDataModel>>();
        case Field::SongLabels:
            return TypeName<std::vector<SongLabel>>();
        case Field::Tags:
            return TypeName<std::vector<SongTag>>();
        case Field::Price:
            return TypeName<ItemPrice>();
        case Field::Name:
        case Field::SongNameDownload:
        case Field::Author:
            return TypeName<std::string>();
        case Field::IsLocal:
            return TypeName<bool>();
        case Field::Unknown:
            break;
    }
    return "unknown";
}

/// The SAX handler: fills one catalogue as the parser walks the text.
class CatalogueHandler {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    /// The id nlohmann gives "number overflow parsing".
    static constexpr int NUMBER_OVERFLOW = 406;

    // Usable only when parsing succeeded and RootType is empty; before that it may be partly
    // filled.
    ListSongServersConfig Result;
    std::string ParseError;
    /// The text failed on a number beyond the double range.
    bool NumberOverflow = false;
    /// Set when the document is valid JSON but not an object; holds its type name.
    std::string RootType;

    /// Writes the warnings collected while reading.
    void FlushWarnings(const engine::detail::ReadScope& scope) const {
        for (const Warning& warning : m_warnings) {
            // Each step points at its parent inside the same vector, so the links are set only
            // now, on the copy that WarnValue will read; links made earlier would point into
            // another vector. The loop starts at 1 because the first step has no parent.
            std::vector<JsonPath> path = warning.path;
            for (std::size_t i = 1; i < path.size(); ++i)
                path[i].parent = &path[i - 1];
            engine::detail::WarnValue(scope, path.empty() ? nullptr : &path.back(), warning.expected,
                                      warning.got, warning.outcome);
        }
    }

    // From here to parse_error these are the events nlohmann's parser calls. It finds them by name
    // and signature, so neither may change, and a return value of true lets parsing go on.
    bool null() { return OnScalar(Scalar{}); }
    bool boolean(bool value) {
        Scalar s;
        s.type = Scalar::Type::Bool;
        s.boolean = value;
        return OnScalar(s);
    }
    bool number_integer(number_integer_t value) {
        Scalar s;
        s.type = Scalar::Type::Integer;
        s.integer = value;
        return OnScalar(s);
    }
    bool number_unsigned(number_unsigned_t value) {
        Scalar s;
        s.type = Scalar::Type::Unsigned;
        s.unsignedInteger = value;
        return OnScalar(s);
    }
    bool number_float(number_float_t value, const string_t&) {
        Scalar s;
        s.type = Scalar::Type::Float;
        s.number = value;
        return OnScalar(s);
    }
    bool string(string_t& value) {
        Scalar s;
        s.type = Scalar::Type::String;
        s.text = &value;
        return OnScalar(s);
    }
    // JSON text has no binary values, but the parser's interface demands this method.
    bool binary(binary_t&) { return OnScalar(Scalar{}); }

    bool start_object(std::size_t) {
        // Inside a skipped value only the nesting is tracked. For an unknown key holding {"a":
        // [1]} the depth is 1 at the brace, 2 at the bracket, then 1 and 0 at their ends, after
        // which the next key is read normally.
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        if (m_stack.empty()) {
            m_stack.push_back(Frame(FrameKind::Catalogue));
            return true;
        }
        Frame& top = m_stack.back();
        switch (top.kind) {
            case FrameKind::SongList:
                // A fresh record keeps values of the previous song, whose contents end_object
                // moved away, from showing up where this one lacks a key.
                m_song = SongDataModel{};
                m_stack.push_back(Frame(FrameKind::Song));
                return true;
            case FrameKind::LabelList:
            case FrameKind::TagList:
                WrongElement(top, "object");
                m_skipDepth = 1;
                return true;
            default:
                break;
        }
        // Only SONG_FIELDS yields Field::Price, so the open frame is a song. The price is filled
        // in place inside m_song, and a repeated "Price" key starts over from the defaults.
        if (top.field == Field::Price) {
            m_song.Price = ItemPrice{};
            m_stack.push_back(Frame(FrameKind::Price));
            return true;
        }
        if (top.field != Field::Unknown)
            WrongField(top, "object");
        // Needed for unknown and mistyped fields alike: without it the keys inside the object
        // would be taken for keys of the enclosing record.
        m_skipDepth = 1;
        return true;
    }

    bool key(string_t& key) {
        if (m_skipDepth > 0)
            return true;
        Frame& top = m_stack.back();
        const FieldName* found = nullptr;
        switch (top.kind) {
            case FrameKind::Catalogue:
                found = Find(CATALOGUE_FIELDS, key);
                break;
            case FrameKind::Song:
                found = Find(SONG_FIELDS, key);
                break;
            case FrameKind::Price:
                found = Find(PRICE_FIELDS, key);
                break;
            default:
                break;
        }
        // An unknown key has to overwrite the previous field too, or its value would be stored
        // there. The name comes from the table and not from `key`, whose buffer belongs to the
        // parser, because warning paths keep the view until FlushWarnings.
        top.field = found != nullptr ? found->field : Field::Unknown;
        top.name = found != nullptr ? found->name : std::string_view();
        return true;
    }

    bool end_object() {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        const FrameKind kind = m_stack.back().kind;
        m_stack.pop_back();
        // A price needs no step here, as it was written in place. Below a song lies the song list,
        // and its index moves on so that later warnings give the right position in the document.
        if (kind == FrameKind::Song) {
            Result.ListSong.push_back(std::move(m_song));
            ++m_stack.back().index;
        }
        return true;
    }

    bool start_array(std::size_t) {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        if (m_stack.empty()) {
            // The text is still read to its end, so a broken array is reported as invalid JSON and
            // only a well-formed one as the wrong root type.
            RootType = "array";
            m_skipDepth = 1;
            return true;
        }
        Frame& top = m_stack.back();
        if (!top.IsObject()) {
            WrongElement(top, "array");
            m_skipDepth = 1;
            return true;
        }
        switch (top.field) {
            case Field::ListSong:
                // Clearing makes a repeated key replace the earlier list instead of adding to it;
                // the label and tag lists follow the same rule.
                Result.ListSong.clear();
                m_stack.push_back(Frame(FrameKind::SongList));
                return true;
            case Field::SongLabels:
                m_song.SongLabels.clear();
                m_stack.push_back(Frame(FrameKind::LabelList));
                return true;
            case Field::Tags:
                m_song.Tags.clear();
                m_stack.push_back(Frame(FrameKind::TagList));
                return true;
            case Field::Unknown:
                break;
            default:
                WrongField(top, "array");
                break;
        }
        m_skipDepth = 1;
        return true;
    }

    bool end_array() {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        m_stack.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        ParseError = error.what();
        // Kept apart from the message because Read handles a number overflow differently from
        // malformed text. Returning false then stops the parser.
        NumberOverflow = error.id == NUMBER_OVERFLOW;
        return false;
    }

private:
    struct Warning {
        std::vector<JsonPath> path;
        std::string expected;
        std::string got;
        std::string_view outcome;
    };

    bool OnScalar(const Scalar& value) {
        if (m_skipDepth > 0)
            return true;
        if (m_stack.empty()) {
            // Builds an empty value of the matching kind just to ask for its type name. Integers,
            // unsigned numbers and floats share one branch, since nlohmann calls them all
            // "number".
            RootType = Json(value.type == Scalar::Type::Null     ? Json::value_t::null
                            : value.type == Scalar::Type::Bool   ? Json::value_t::boolean
                            : value.type == Scalar::Type::String ? Json::value_t::string
                                                                 : Json::value_t::number_integer)
                           .type_name();
            return true;
        }
        Frame& top = m_stack.back();
        switch (top.kind) {
            case FrameKind::SongList:
                WrongElement(top, Describe(value));
                return true;
            case FrameKind::LabelList:
            case FrameKind::TagList: {
                // In [1, "x", 3] the list receives 1 and 3, and the warning names index 1: a
                // refused element adds nothing, but WrongElement still moves the index on.
                int32_t raw = 0;
                if (!ReadInt32(value, raw)) {
                    WrongElement(top, Describe(value));
                    return true;
                }
                if (top.kind == FrameKind::LabelList)
                    m_song.SongLabels.push_back(static_cast<SongLabel>(raw));
                else
                    m_song.Tags.push_back(static_cast<SongTag>(raw));
                ++top.index;
                return true;
            }
            default:
                break;
        }
        // Describe can still read a refused string, because StoreScalar moves the text out only
        // when it accepts it.
        if (!StoreScalar(top.field, value))
            WrongField(top, Describe(value));
        return true;
    }

    /// Stores a scalar in `field`; false when it has the wrong type for it.
    bool StoreScalar(Field field, const Scalar& value) {
        int32_t raw = 0;
        switch (field) {
            // Reported as stored, so that the value of an unknown key causes no warning.
            case Field::Unknown:
                return true;
            case Field::Version:
                return ReadInt32(value, Result.Version);
            case Field::MinVersionSupport:
                return ReadInt32(value, Result.MinVersionSupport);
            case Field::ID:
                return ReadInt32(value, m_song.ID);
            case Field::BackgroundID:
                return ReadInt32(value, m_song.BackgroundID);
            case Field::ThemesID:
                return ReadInt32(value, m_song.ThemesID);
            case Field::PriceValue:
                return ReadInt32(value, m_song.Price.Value);
            case Field::Difficult:
                if (!ReadInt32(value, raw))
                    return false;
                m_song.Difficult = static_cast<SongDifficult>(raw);
                return true;
            case Field::PriceType:
                if (!ReadInt32(value, raw))
                    return false;
                m_song.Price.Type = static_cast<PriceType>(raw);
                return true;
            case Field::Name:
            case Field::SongNameDownload:
            case Field::Author: {
                if (value.type != Scalar::Type::String)
                    return false;
                std::string& target = field == Field::Name               ? m_song.Name
                                      : field == Field::SongNameDownload ? m_song.SongNameDownload
                                                                         : m_song.Author;
                // Takes the parser's string instead of copying it; the parser does not need the
                // text after the event.
                target = std::move(*value.text);
                return true;
            }
            case Field::IsLocal:
                if (value.type != Scalar::Type::Bool)
                    return false;
                m_song.IsLocal = value.boolean;
                return true;
            default:
                return false;  // a list or a record given as a scalar
        }
    }

    /// A value of the wrong type: the field goes back to its default.
    void ResetField(Field field) {
        // The reset matters when a key occurs twice: "ID": 5 followed by "ID": "x" leaves the
        // default id, not 5. These two records are built once and supply the defaults from their
        // own initializers.
        static const SongDataModel song{};
        static const ListSongServersConfig catalogue{};
        switch (field) {
            case Field::Version:
                Result.Version = catalogue.Version;
                break;
            case Field::MinVersionSupport:
                Result.MinVersionSupport = catalogue.MinVersionSupport;
                break;
            case Field::ListSong:
                Result.ListSong.clear();
                break;
            case Field::Difficult:
                m_song.Difficult = song.Difficult;
                break;
            case Field::SongLabels:
                m_song.SongLabels.clear();
                break;
            case Field::ID:
                m_song.ID = song.ID;
                break;
            case Field::Name:
                m_song.Name.clear();
                break;
            case Field::SongNameDownload:
                m_song.SongNameDownload.clear();
                break;
            case Field::Author:
                m_song.Author.clear();
                break;
            case Field::Price:
                m_song.Price = song.Price;
                break;
            case Field::Tags:
                m_song.Tags.clear();
                break;
            case Field::BackgroundID:
                m_song.BackgroundID = song.BackgroundID;
                break;
            case Field::IsLocal:
                m_song.IsLocal = song.IsLocal;
                break;
            case Field::ThemesID:
                m_song.ThemesID = song.ThemesID;
                break;
            case Field::PriceType:
                m_song.Price.Type = song.Price.Type;
                break;
            case Field::PriceValue:
                m_song.Price.Value = song.Price.Value;
                break;
            case Field::Unknown:
                break;
        }
    }

    // Gives one step per open frame, outermost first. A bad "ID" in the third song gives the field
    // ListSong, the index 2 and the field ID.
    std::vector<JsonPath> CurrentPath() const {
        std::vector<JsonPath> path;
        path.reserve(m_stack.size());
        for (const Frame& frame : m_stack) {
            JsonPath step;
            if (frame.IsObject()) {
                step.step = JsonPath::Step::Field;
                step.name = frame.name;
            } else {
                step.step = JsonPath::Step::Index;
                step.index = frame.index;
            }
            path.push_back(step);
        }
        return path;
    }

    // Has to run while the frame still holds the offending key, as both the path and the expected
    // type are taken from it. The path is stored as a copy because the stack will have changed by
    // the time the warnings are written.
    void WrongField(const Frame& top, std::string got) {
        ResetField(top.field);
        m_warnings.push_back(Warning{CurrentPath(), ExpectedOf(top.field), std::move(got), "default kept"});
    }

    void WrongElement(Frame& top, std::string got) {
        std::string expected = top.kind == FrameKind::SongList    ? engine::detail::TypeName<SongDataModel>()
                               : top.kind == FrameKind::LabelList ? engine::detail::TypeName<SongLabel>()
                                                                  : engine::detail::TypeName<SongTag>();
        // The path is taken before the index moves on, so the warning names the refused element
        // and not the one after it.
        m_warnings.push_back(Warning{CurrentPath(), std::move(expected), std::move(got), "element skipped"});
        ++top.index;
    }

    // Holds only the containers being read; skipped ones are counted in m_skipDepth. While it is
    // empty, an arriving value is the root.
    std::vector<Frame> m_stack;
    // One record is enough, because songs do not nest: an object inside a song is either its price
    // or skipped.
    SongDataModel m_song;
    int m_skipDepth = 0;
    std::vector<Warning> m_warnings;
};

}  // namespace

bool ListSongServersReader::Read(std::string_view text, ListSongServersConfig& out,
                                 std::string_view context) {
    const engine::detail::ReadScope scope{context, engine::RecordName<ListSongServersConfig>()};
    CatalogueHandler handler;
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &handler);
    } catch (const nlohmann::json::exception& e) {
        // Fills the same two members as parse_error, so the checks below treat a thrown error and
        // a reported one alike.
        handler.ParseError = e.what();
        handler.NumberOverflow = e.id == CatalogueHandler::NUMBER_OVERFLOW;
    }
    if (!parsed && handler.NumberOverflow) {
        // A number beyond the double range: the general record reader refuses just that field,
        // as it does for every record; nothing was logged or stored on the fast path yet.
        return engine::FromJsonText(text, out, context);
    }
    // Warnings collected up to the error are dropped with the handler, so a half-read document
    // leaves one line in the log and nothing in `out`.
    if (!parsed) {
        engine::detail::WarnDocument(scope, std::string("text is not valid JSON: ") + handler.ParseError);
        return false;
    }
    if (!handler.RootType.empty()) {
        engine::detail::WarnDocument(scope, "expected a JSON object, got " + handler.RootType);
        return false;
    }
    handler.FlushWarnings(scope);
    // The handler's own record is moved out only here, past every failure, which is what keeps
    // `out` unchanged on the earlier returns.
    out = std::move(handler.Result);
    return true;
}
