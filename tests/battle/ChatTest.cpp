/*
 * Checks the battle chat from the event on the wire to the bubble and the popup that sends it. A
 * message is a type and an index: type 0 picks a sentence, type 1 an emoji. ReadChatMessage
 * accepts or refuses the raw content, UITextBox turns an accepted pair into a bubble that hides
 * itself, and UI_PopUp_Chat builds one button per sentence or emoji and hands the pair to a
 * callback. The fixtures build these objects in a headless runtime, where time passes only when a
 * test steps it.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "battle/EmojiView.h"
#include "battle/PhotonPlayerModel.h"
#include "battle/UITextBox.h"
#include "battle/UI_PopUp_Chat.h"
#include "battle/templates/ChatTemplates.h"
#include "framework/GameDataFilePath.h"
#include "framework/UIPopUpManager.h"
#include "framework/templates/PopupLayer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"
#include "platform/sdk/rooms/Value.h"
#include "platform/ui/Graphic.h"
#include "tests/support/Headless.h"

namespace {

using namespace PhotonPvP;
namespace rooms = engine::sdk::rooms;

TEST(ChatEventTest, OnlyExactlyTwoThirtyTwoBitIntegersAreAMessage) {
    using V = rooms::Value;
    struct Case {
        const char* what;
        V content;
        bool accepted;
    };
    // Both containers of two 32-bit integers pass. A wider integer, a double or a text that looks
    // like a number is refused, not converted, in either position.
    const Case cases[] = {
        {"what this client raises", MakeChatMessage(1, 12), true},
        {"an integer array of two", V(rooms::IntArray{0, 3}), true},
        {"one integer", V(rooms::ValueList{V(std::int32_t{1})}), false},
        {"three integers", V(rooms::IntArray{0, 1, 2}), false},
        {"a 64-bit index", V(rooms::ValueList{V(std::int32_t{1}), V(std::int64_t{2})}), false},
        {"a text index", V(rooms::ValueList{V(std::int32_t{0}), V("2")}), false},
        {"a double type", V(rooms::ValueList{V(0.0), V(std::int32_t{2})}), false},
        {"nothing", V(), false},
        {"a table", V(rooms::Table{{std::string("0"), V(std::int32_t{1})}}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadChatMessage(c.content).has_value(), c.accepted) << c.what;
    const auto message = ReadChatMessage(MakeChatMessage(1, 12));
    // Stops the test before an empty optional is read below. The two numbers differ, so swapping
    // type and index would be noticed.
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->type, 1);
    EXPECT_EQ(message->index, 12);
}

class TextBoxTest : public ::testing::Test {
protected:
    testsupport::HeadlessRuntime runtime;
    // Built by an initialiser, so `runtime` has to be declared before it.
    UITextBox* box = BuildTextBox(&engine::GameObject::Create("Card")->transform(), {0, 0});
};

TEST_F(TextBoxTest, ASentenceShowsItsTextAndAnIndexPastTheListHidesTheBubble) {
    box->ShowMessage(0, 1);
    ASSERT_TRUE(box->IsShown());
    EXPECT_EQ(box->txtMsg->text, box->Sentences()[1]);
    EXPECT_TRUE(box->txtMsg->gameObject()->activeSelf());
    EXPECT_FALSE(box->m_objDA->activeSelf());
    EXPECT_FALSE(box->m_objTnu->activeSelf());
    // The size is the first index past the end. The bubble is still up from the call above, so
    // this shows that a bad index hides it and does not just leave the old text.
    box->ShowMessage(0, static_cast<int>(box->Sentences().size()));
    EXPECT_FALSE(box->IsShown());
    box->ShowMessage(0, -1);
    EXPECT_FALSE(box->IsShown());
}

TEST_F(TextBoxTest, AnEmojiIndexPicksItsSetAndShowsTheNextNumber) {
    struct Case {
        int index;
        bool shown;
        bool firstSet;
        int number;
    };
    // Indices 0 to 9 belong to the first set and 10 to 19 to the second, and the number shown is
    // the index plus one in both: index 10 gives 11, not 1. One box serves all the cases, so index
    // 20 has to hide the bubble that 19 left up.
    for (Case c : {Case{0, true, true, 1}, Case{9, true, true, 10}, Case{10, true, false, 11},
                   Case{12, true, false, 13}, Case{19, true, false, 20}, Case{20, false, false, 0},
                   Case{-1, false, false, 0}}) {
        SCOPED_TRACE(c.index);
        box->ShowMessage(1, c.index);
        EXPECT_EQ(box->IsShown(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_FALSE(box->txtMsg->gameObject()->activeSelf());
        EXPECT_EQ(box->m_objDA->activeSelf(), c.firstSet);
        EXPECT_EQ(box->m_objTnu->activeSelf(), !c.firstSet);
        // Reads the view from the set that should be active; the other set's number is not
        // checked.
        EXPECT_EQ((c.firstSet ? box->animDAs : box->animTNus).front()->Current(), c.number);
    }
}

TEST_F(TextBoxTest, TheBubbleHidesThreeSecondsAfterTheLastMessage) {
    box->ShowMessage(0, 0);
    runtime.StepSeconds(2.0);
    box->ShowMessage(1, 4);
    runtime.StepSeconds(2.0);
    // Four seconds in, the first message's time (up at 3 s) has passed but the second, sent at 2
    // s, lasts until 5 s. The step below reaches 5.2 s.
    EXPECT_TRUE(box->IsShown()) << "a new message restarts the 3 s";
    EXPECT_NEAR(box->m_bubble->transform().localScale.x, 1.0f, 1e-4);
    runtime.StepSeconds(1.2);
    EXPECT_FALSE(box->IsShown());
}

class ChatPopupTest : public ::testing::Test {
protected:
    // `popups` is null until this has run, so Open can be used only from a test body.
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        RegisterFrameworkTemplates();
        RegisterChatTemplates();
        popups = BuildPopupLayer();
    }
    UI_PopUp_Chat* Open() {
        return popups->CreatePopUp<UI_PopUp_Chat>(GameDataFilePath::UI_POPUP_CHAT, PopUpAppearType::None, 0.4f,
                                                  engine::Vector3::zero(), true, false, false);
    }

    testsupport::HeadlessRuntime runtime;
    UIPopUpManager* popups = nullptr;
    // Filled through the callbacks of both openings, so its order is the order of sending.
    std::vector<std::pair<int, int>> sent;
};

TEST_F(ChatPopupTest, ButtonsAreBuiltOnceAndEachSendsItsTypeAndIndex) {
    const std::vector<std::string> sentences{"Hi", "GG", "Again?"};
    UI_PopUp_Chat* chat = Open();
    ASSERT_NE(chat, nullptr);
    // The callback holds the fixture by `this` and only records, so nothing goes to a room here.
    chat->SetUp(sentences, [this](int type, int index) { sent.emplace_back(type, index); });
    ASSERT_EQ(chat->MessageItems().size(), 3u);
    EXPECT_EQ(chat->MessageItems()[2]->txtMsg->text, "Again?");
    ASSERT_EQ(chat->EmojiItems().size(), 20u);
    // Index 12 is in the second set, so the button uses animTnu and shows 13, the same number the
    // bubble shows for that index.
    EXPECT_EQ(chat->EmojiItems()[12]->currentAnim, chat->EmojiItems()[12]->animTnu);
    EXPECT_EQ(chat->EmojiItems()[12]->currentAnim->Current(), 13);
    EXPECT_EQ(chat->SelectedTab(), 0);
    EXPECT_TRUE(chat->tabViews[0]->activeSelf());
    EXPECT_FALSE(chat->tabViews[1]->activeSelf());

    chat->OnButtonTab(1);
    EXPECT_TRUE(chat->tabViews[1]->activeSelf());
    // The selected tab's image is the transparent one; the unselected tab keeps its image opaque
    // and takes the off colour for its text.
    EXPECT_EQ(chat->imgTabs[1]->color.a, 0.0f);
    EXPECT_EQ(chat->imgTabs[0]->color.a, 1.0f);
    EXPECT_EQ(chat->txtTabs[0]->color.r, chat->txtTabOffColor.r);
    chat->OnButtonTab(2);
    EXPECT_EQ(chat->SelectedTab(), 1) << "a tab outside the range is ignored";

    chat->EmojiItems()[12]->OnButtonSendMsg();
    // Sending closes the popup by deactivating it, so the object can still be read here and opened
    // again.
    EXPECT_FALSE(chat->gameObject()->activeSelf());
    chat = Open();
    chat->SetUp(sentences, [this](int type, int index) { sent.emplace_back(type, index); });
    EXPECT_EQ(chat->MessageItems().size(), 3u) << "a reopened popup keeps its buttons";
    chat->MessageItems()[1]->OnButtonSendMsg();
    // One entry per press. Had the second SetUp added its callback to the first instead of
    // replacing it, the sentence would appear twice.
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{1, 12}, {0, 1}}));
}

}  // namespace
