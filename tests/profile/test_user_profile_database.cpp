/*
 * Checks the lookups of UserProfileDatabase against the shipped table and against an empty assets
 * directory. The tests share one instance, so each reloads it before and after use, and a change
 * of assets directory has to come before the reload that should pick it up.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Paths.h"
#include "platform/runtime/Resources.h"
#include "profile/UserProfileDatabase.h"
#include "tests/support/Headless.h"

namespace {

// runtime is a member, so it is built before SetUp and destroyed after TearDown, and both reloads
// run while it exists.
class UserProfileDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { UserProfileDatabase::ReloadForTesting(); }
    void TearDown() override { UserProfileDatabase::ReloadForTesting(); }
    testsupport::HeadlessRuntime runtime;
};

TEST_F(UserProfileDatabaseTest, TheShippedTableHoldsTheIdsBotsUseWithSpritesOnDisk) {
    const auto& db = UserProfileDatabase::Instance();
    // Comparing the ID matters because a lookup that misses returns the first entry: a missing
    // avatar 5 would come back with another ID, not as null.
    for (int id = 0; id <= 13; ++id)
        ASSERT_EQ(db.GetAvatar(id)->ID, id);
    for (int id = 0; id <= 16; ++id)
        ASSERT_EQ(db.GetFrame(id)->ID, id);
    for (const auto* list : {&db.ListAvatar, &db.ListFrame}) {
        for (const auto& item : *list) {
            EXPECT_TRUE(engine::Resources::Resolve(item.TextureActive, {".png"})) << item.TextureActive;
            EXPECT_TRUE(engine::Resources::Resolve(item.TextureLocked, {".png"})) << item.TextureLocked;
        }
    }
    for (const auto& flag : db.ListFlag)
        EXPECT_TRUE(engine::Resources::Resolve(flag, {".png"})) << flag;
    EXPECT_FALSE(db.FreeAvatarIDs().empty());
    EXPECT_FALSE(db.FreeFrameIDs().empty());
}

TEST_F(UserProfileDatabaseTest, LookupsFallBackToTheFirstEntry) {
    const auto& db = UserProfileDatabase::Instance();
    EXPECT_EQ(db.GetAvatar(999)->ID, db.ListAvatar.front().ID);
    EXPECT_EQ(db.GetFrame(-1)->ID, db.ListFrame.front().ID);
    EXPECT_EQ(db.GetFlag("VN"), "Sprites/Flags/flag_vn");
    EXPECT_EQ(db.GetFlag("zz"), db.ListFlag.front());
}

TEST(UserProfileDatabaseEmptyTest, AMissingTableGivesEmptyListsAndNullLookups) {
    testsupport::HeadlessRuntime runtime;
    testsupport::TempDir empty;
    auto saved = engine::Paths::AssetsDir();
    engine::Paths::SetAssetsDir(empty.path());
    UserProfileDatabase::ReloadForTesting();
    testsupport::LogCapture logs;
    const auto& db = UserProfileDatabase::Instance();
    EXPECT_EQ(db.GetAvatar(0), nullptr);
    EXPECT_EQ(db.GetFlag("us"), "");
    EXPECT_TRUE(logs.Contains("[UserProfileDatabase]", engine::LogLevel::Error));
    // The checks above are EXPECT, which carry on after a failure. An ASSERT would return before
    // the directory is put back and leave later tests with an empty table.
    engine::Paths::SetAssetsDir(saved);
    UserProfileDatabase::ReloadForTesting();
}

}  // namespace
