/*
 * Checks PayloadJson against nlohmann::json, which serves as the reference for what counts as
 * valid JSON, and then pins down its lookup and depth rules. Parse gives an empty optional for
 * refused text, and the nodes of an accepted one are read back through Find and Text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/PayloadJson.h"

namespace {

using NakamaClient::PayloadJson;

TEST(PayloadJson, AcceptsExactlyWhatStrictJsonAccepts) {
    const std::vector<std::string> texts = {
        R"({})", R"([])", R"({"a":1})", R"( {"a" : [1, 2.5e-3, -0, true, false, null, "x"]} )", R"("\u00e9\ud83d\ude00")",
        R"({"a":"b\"c\\d\/e\n"})", "\"\xC3\xA9\"", "0", "-12.5E+2",
        // refused
        "", " ", "{", "}", R"({"a"})", R"({"a":1,})", R"([1,])", "01", "1.", ".5", "-", "1e", "+1", "tru", "nul",
        R"({"a":1} x)", R"("\x")", R"("\u12")", R"("\udc00")", R"("\ud800x")", "\"a\nb\"", "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xC3\"", R"({1:2})", "[1 2]", "NaN", "1e400", "-1e999", "921e308036854775807", "1e-400",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const bool strict = nlohmann::json::accept(text);
        std::optional<PayloadJson> doc = PayloadJson::Parse(text);
        EXPECT_EQ(doc.has_value(), strict);
        // Only a string root is compared by content. Text unescapes strings, so the reference is
        // the decoded value and not the quoted source.
        if (doc && doc->Root().type == PayloadJson::Type::String) {
            EXPECT_EQ(PayloadJson::Text(doc->Root()), nlohmann::json::parse(text).get<std::string>());
        }
    }
}

TEST(PayloadJson, MembersKeepTheirTextAndTheLastOfARepeatedKeyWins) {
    const std::string text = R"({"n": 12 ,"o":{"x" : [1, 2]},"s":"a\tb","k":1,"k":"two"})";
    std::optional<PayloadJson> doc = PayloadJson::Parse(text);
    ASSERT_TRUE(doc);
    const PayloadJson::Node& root = doc->Root();
    // Both "k" entries are counted, so n, o, s, k and k make 5, although Find reaches only the
    // last "k".
    EXPECT_EQ(root.count, 5u);
    EXPECT_EQ(PayloadJson::Text(*doc->Find(root, "n")), "12");
    EXPECT_EQ(PayloadJson::Text(*doc->Find(root, "o")), R"({"x" : [1, 2]})");
    EXPECT_EQ(PayloadJson::Text(*doc->Find(root, "s")), "a\tb");
    EXPECT_EQ(PayloadJson::Text(*doc->Find(root, "k")), "two");
    EXPECT_EQ(doc->Find(root, "missing"), nullptr);

    // MAX_DEPTH nested arrays are still accepted; one more pair is refused.
    std::string deep(PayloadJson::MAX_DEPTH, '[');
    deep += std::string(PayloadJson::MAX_DEPTH, ']');
    EXPECT_TRUE(PayloadJson::Parse(deep));
    EXPECT_FALSE(PayloadJson::Parse("[" + deep + "]")) << "nesting is bounded";
}

}  // namespace
