#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/Clock.h"
#include "profile/ProfileManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace testsupport {

/// Fake outside services and a headless runtime on the home scene, the wall clock set by hand
/// (2026-05-10 12:00:00) and the profile loaded from an empty save.
class LoadedProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        profiletest::EnterHomeScene();
        wall = profiletest::FixWallClock();
        profiletest::WriteSaved(ProfileManager::USER_DATA_FILE, "{}");
        pm = ProfileManager::Instance();
        pm->Initialize();
    }

    FakeServices fakes;
    HeadlessRuntime runtime;
    std::shared_ptr<engine::ManualWallClock> wall;
    ProfileManager* pm = nullptr;
};

}  // namespace testsupport
