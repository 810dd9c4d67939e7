/*
 * Exercises the CVLog calls, some of their Common twins and the engine's numbered-placeholder
 * formatter. A capture object collects the lines written while it lives, and the tests compare
 * their text and level. CVLog::Initialize turns the engine's logging switch off, which drops
 * information lines but lets warnings and errors through. Since that switch outlives a test, the
 * fixture turns it on again afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/CVLog.h"
#include "framework/Common.h"
#include "framework/GameConfig.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "tests/support/Headless.h"

namespace {

using engine::LogLevel;

class CVLogTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsole(false); }
    void TearDown() override {
        // Needed because Initialize leaves logging off; information lines expected by a later test
        // would otherwise be lost.
        engine::Log::SetEnabled(true);
        engine::Log::SetConsole(true);
    }
};

TEST_F(CVLogTest, InitializeAnnouncesTheSwitchThenSilencesInformation) {
    testsupport::LogCapture log;
    CVLog::Initialize();
    // Comparing the whole list also proves that nothing else was written. The capture has to exist
    // before Initialize runs, or the announcement would be missed.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[CVFramework] Logger enable: False"});
    EXPECT_FALSE(engine::Log::IsEnabled());

    // Both information forms, plain and tagged, must vanish now that the switch is off, while the
    // two higher levels below still arrive.
    CVLog::Log("dropped");
    CVLog::LogTag("[Tag]", "dropped too");
    CVLog::LogWarning("warning stays");
    CVLog::LogError("error stays");
    EXPECT_EQ(log.Count("dropped"), 0);
    EXPECT_TRUE(log.Contains("warning stays", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("error stays", LogLevel::Error));
}

TEST_F(CVLogTest, FormatsFillNumberedPlaceholders) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    // Doubled braces give literal ones, so the argument 5 goes unused. In "{0,5}" the width pads
    // 42 on the left with three spaces, and "{0,-5}" pads it on the right. D2 counts digits
    // without the sign, so -7 becomes -07. N1 groups thousands and rounds 1234567.89 to
    // 1,234,567.9. The float 0.1f must print as 0.1, without the extra digits that widening it to
    // double would show. A null C string formats as empty text.
    const Case cases[] = {
        {"3 of 10", engine::FormatIndexed("{0} of {1}", 3, 10)},
        {"10 before 3", engine::FormatIndexed("{1} before {0}", 3, 10)},
        {"x x", engine::FormatIndexed("{0} {0}", "x")},
        {"True/False", engine::FormatIndexed("{0}/{1}", true, false)},
        {"{0} is literal", engine::FormatIndexed("{{0}} is literal", 5)},
        {"[   42|42   ]", engine::FormatIndexed("[{0,5}|{0,-5}]", 42)},
        {"007 -07", engine::FormatIndexed("{0:D3} {1:D2}", 7, -7)},
        {"2.50 1,234,567.9", engine::FormatIndexed("{0:F2} {1:N1}", 2.5f, 1234567.89)},
        {"0.1 0.1", engine::FormatIndexed("{0} {1}", 0.1f, 0.1)},
        {"Home", engine::FormatIndexed("{0}", HomeTab::Home)},
        {"name: ", engine::FormatIndexed("name: {0}", static_cast<const char*>(nullptr))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(CVLogTest, EveryFormWritesItsLevelAndText) {
    testsupport::HeadlessRuntime runtime;  // for the context object
    // The object's name is what appears in the "(context: Banner)" suffix of the expected lines.
    engine::GameObject* banner = engine::GameObject::Create("Banner");
    struct Case {
        // Holding the call in a function delays it until the loop has set up a capture for that
        // case.
        std::function<void()> call;
        LogLevel level;
        std::string text;
    };
    // The context object comes after a plain message but before a format string, so the two
    // overloads stay apart. Warning writes when its condition is false. A null message after a tag
    // leaves the tag and its trailing space, "[Net] ", and does not fail.
    const Case cases[] = {
        {[] { CVLog::Log("plain"); }, LogLevel::Info, "plain"},
        {[] { CVLog::Log(std::string("owned")); }, LogLevel::Info, "owned"},
        {[] { CVLog::Log(12.5f); }, LogLevel::Info, "12.5"},
        {[] { CVLog::Log("song {0} star {1}", 200001, 3); }, LogLevel::Info, "song 200001 star 3"},
        {[] { CVLog::LogTag("[Ads]", "loaded"); }, LogLevel::Info, "[Ads] loaded"},
        {[] { CVLog::LogTag("[Ads]", "retry in {0} s", 4); }, LogLevel::Info, "[Ads] retry in 4 s"},
        {[] { CVLog::LogWarning("careful"); }, LogLevel::Warning, "careful"},
        {[=] { CVLog::LogWarning("careful", banner); }, LogLevel::Warning, "careful (context: Banner)"},
        {[=] { CVLog::LogWarning(banner, "{0} left", 2); }, LogLevel::Warning, "2 left (context: Banner)"},
        {[] { CVLog::LogWarningFormat("{0}%", 50); }, LogLevel::Warning, "50%"},
        {[] { CVLog::Warning(false, "shown"); }, LogLevel::Warning, "shown"},
        {[=] { CVLog::Warning(false, "shown", banner); }, LogLevel::Warning, "shown (context: Banner)"},
        {[=] { CVLog::Warning(false, banner, "n={0}", 1); }, LogLevel::Warning, "n=1 (context: Banner)"},
        {[] { CVLog::LogError("broken"); }, LogLevel::Error, "broken"},
        {[] { CVLog::LogErrorFormat("code {0}", 404); }, LogLevel::Error, "code 404"},
        {[] { CVLog::LogErrorTag("[Net]", "down"); }, LogLevel::Error, "[Net] down"},
        {[] { CVLog::LogErrorTag("[Net]", static_cast<const char*>(nullptr)); }, LogLevel::Error, "[Net] "},
        {[] { CVLog::LogErrorTag("[Net]", "status {0}", 500); }, LogLevel::Error, "[Net] status 500"},
        {[] { Common::Log("twin {0}", 1); }, LogLevel::Info, "twin 1"},
        {[] { Common::LogErrorTag("[Twin]", "same"); }, LogLevel::Error, "[Twin] same"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so the list compared below holds just the lines of this one
        // call.
        testsupport::LogCapture log;
        c.call();
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.text});
        // The list comparison above ignores the level; this count ties the same text to it.
        EXPECT_EQ(log.Count(c.text, c.level), 1);
    }
}

TEST_F(CVLogTest, ConditionalWarningsStayQuietWhenTheConditionHolds) {
    testsupport::LogCapture log;
    CVLog::Warning(true, "no");
    CVLog::Warning(true, "no", nullptr);
    // Here nullptr stands in the context position of the format overload, in contrast to the line
    // before, where it follows the message.
    CVLog::Warning(true, nullptr, "no {0}", 1);
    Common::Warning(true, "no");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CVLogTest, MalformedFormatKeepsItsTextAndWarns) {
    testsupport::LogCapture log;
    // There is one argument, so only index 0 exists and {1} has nothing to refer to, while "{x" is
    // neither numeric nor closed. The raw text must still go out as an error, with a separate
    // warning about the format, so a bad format string never costs the message.
    CVLog::LogErrorFormat("value {1} and {x", 5);
    EXPECT_TRUE(log.Contains("value {1} and {x", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Malformed format", LogLevel::Warning));
}

TEST_F(CVLogTest, AssertThrowsOnlyWhenFalse) {
    EXPECT_NO_THROW(CVLog::Assert(true));
    EXPECT_NO_THROW(CVLog::Assert(true, "fine"));
    EXPECT_NO_THROW(CVLog::Assert(true, "fine {0}", 1));
    EXPECT_THROW(CVLog::Assert(false), CVAssertException);
    try {
        CVLog::Assert(false, "index {0} out of {1}", 7, 3);
        // Without this line an Assert that wrongly returned would end the try block quietly and
        // the test would pass.
        FAIL() << "no exception";
    } catch (const CVAssertException& e) {
        // The exception carries the filled-in text: {0} is 7 and {1} is 3.
        EXPECT_STREQ(e.what(), "index 7 out of 3");
    }
    EXPECT_THROW(Common::Assert(false, "twin"), CVAssertException);
}

}  // namespace
