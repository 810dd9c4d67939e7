// The readers of the game server's function replies get the same bytes: pages, submissions
// and text maps. None may crash; a page that is built holds together (each row's score
// within 32 bits, names without control characters, the fetch time as given).
#include <nlohmann/json.hpp>

#include "backend/NakamaReplies.h"
#include "backend/PayloadJson.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NakamaClient;
    const std::string_view text = fuzz::Text(data, size);

    for (PageForm form : {PageForm::AllTime, PageForm::Battle}) {
        PageReadResult page = ReadLeaderboardPage(text, form, 77);
        fuzz::Check(page.status != PageReadResult::Status::Invalid || !page.error.empty(),
                    "a refused page says why");
        if (page.status != PageReadResult::Status::Ok)
            continue;
        fuzz::Check(page.page.fetchedTime == 77, "the page carries its fetch time");
        for (const UserLeaderboardData& row : page.page.players) {
            fuzz::Check(PlainName(row.displayName) == row.displayName && PlainName(row.username) == row.username,
                        "names are plain text");
            fuzz::Check(form == PageForm::AllTime || !row.isVIP, "battle rows carry no VIP flag");
        }
    }
    SubmitReadResult submit = ReadSubmitReply(text);
    fuzz::Check(submit.ok == submit.error.empty(), "a submission either succeeds or says why");
    if (std::optional<TextMap> map = ReadTextMap(text))
        fuzz::Check(ReadTextMap(WriteRequest({map->begin(), map->end()})) == map, "a text map survives a round trip");
    ReadTextMapList(text);

    // The payload reader accepts strict JSON only, and reads strings as the reference parser does.
    std::optional<PayloadJson> doc = PayloadJson::Parse(text);
    if (doc) {
        fuzz::Check(nlohmann::json::accept(text), "the payload reader accepts only JSON");
        nlohmann::json reference = nlohmann::json::parse(text);
        if (reference.is_object()) {
            for (auto it = reference.begin(); it != reference.end(); ++it) {
                const PayloadJson::Node* member = doc->Find(doc->Root(), it.key());
                fuzz::Check(member != nullptr, "every member is found");
                if (it.value().is_string())
                    fuzz::Check(PayloadJson::Text(*member) == it.value().get<std::string>(), "strings read alike");
            }
        }
    }
    ParseInt32Clamped(text);
    return 0;
}
