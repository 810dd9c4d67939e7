/*
 * Checks that Push and Pop treat the front of a container as the top of a stack, for vector, deque
 * and list alike, and that a Pop with nothing to take logs an error and returns an empty optional.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "framework/ListExtension.h"
#include "platform/runtime/Log.h"
#include "tests/support/Headless.h"

namespace {

using engine::LogLevel;

template <class List>
void CheckStackOrder() {
    List list;
    ListExtension::Push(list, std::string("first"));
    ListExtension::Push(list, std::string("second"));
    ListExtension::Push(list, std::string("third"));
    EXPECT_EQ(ListExtension::Pop(list), "third");
    // After the first Pop the list holds second, first; index 1 counts from the front, so it takes
    // "first" and leaves "second".
    EXPECT_EQ(ListExtension::Pop(list, 1), "first");
    EXPECT_EQ(ListExtension::Pop(list), "second");
    EXPECT_TRUE(list.empty());
}

TEST(ListExtensionTest, PushAndPopWorkAtTheFront) {
    CheckStackOrder<std::vector<std::string>>();
    CheckStackOrder<std::deque<std::string>>();
    CheckStackOrder<std::list<std::string>>();
}

TEST(ListExtensionTest, PopWithoutAnItemReportsInsteadOfCrashing) {
    engine::Log::SetConsole(false);
    testsupport::LogCapture log;
    std::vector<std::function<void()>> backActions;
    EXPECT_EQ(ListExtension::Pop(backActions), std::nullopt);
    ListExtension::Push(backActions, [] {});
    // One item is present, so index 1 lies just past the end.
    EXPECT_EQ(ListExtension::Pop(backActions, 1), std::nullopt);
    EXPECT_EQ(backActions.size(), 1u);  // a failed pop removes nothing
    // Counts both failures: the empty container and the index out of range.
    EXPECT_EQ(log.Count("[ListExtension] Pop", LogLevel::Error), 2);
    engine::Log::SetConsole(true);
}

}  // namespace
