/*
 * Tests signatures, version order and the Updater without a network or a real installer. FakeHost
 * hands out its queued replies in order, and the fake Installer and the install steps write their
 * names to one list, which shows what an install did and in which order. kSignature fits kPackage
 * under kKey, and feed() puts it in each offer, so only that package gets through an install.
 */
#include "update/updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "config/testing.h"
#include "http/testing.h"
#include "update/signature.h"
#include "update/version.h"

namespace orvella {
namespace {

using testing::ElementsAre;

// Made by minisign, with secret keys that were then thrown away.
constexpr char kPackage[] = "the package";
constexpr char kKey[] =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgOTcyMEIxQTQ2NDlFOEMzNwpSV1Ezako1a3BMRWdsen"
    "pubHBMd2ZTbFdFVE9oVFVmYmx4ZVlNWnBRcm9aQTc0MzNlbm5CQWE5Uwo=";
// A well-formed key with another id, so verification stops at the id and not at a malformed
// record.
constexpr char kOtherKey[] =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgN0Q3NDkzNjc4MTczN0RCOApSV1M0ZlhPQlo1TjBmYn"
    "pTaFZRSUtHMHRad29DOFlwUzVlQzdSVlh0TVhTZ3FCcFdjWnBpTHFVVQo=";
constexpr char kSignature[] =
    "dW50cnVzdGVkIGNvbW1lbnQ6IGMKUlVRM2pKNWtwTEVnbDUwWnFOTGsxWWZQenpUMGV5enZscnN1Qno1V3RHUjdOeDBieU"
    "NYTkJMd2tzZ2M4NUlqZkFWU1pxdHJCQmEvOWFobmVWbFRnTWtCSks3a3JteGpoaUFVPQp0cnVzdGVkIGNvbW1lbnQ6IHJl"
    "bGVhc2UKcktETjA4Tm1pS3hLWnpwVG9FcDhWRk8vbE1ILzRabUk0SHNoQlFyVEhKUFc5QTA3VDBBTkxYbEhBTmc5Y1V1ai"
    "tsUzZJU0w1aGRGT1dnSG42eUJ6RFE9PQo=";
// Still passes the check of the package, so the test reaches the last check in verify_package.
constexpr char kSignatureWithChangedComment[] =
    "dW50cnVzdGVkIGNvbW1lbnQ6IGMKUlVRM2pKNWtwTEVnbDUwWnFOTGsxWWZQenpUMGV5enZscnN1Qno1V3RHUjdOeDBieU"
    "NYTkJMd2tzZ2M4NUlqZkFWU1pxdHJCQmEvOWFobmVWbFRnTWtCSks3a3JteGpoaUFVPQp0cnVzdGVkIGNvbW1lbnQ6IHJl"
    "bGF4CnJLRE4wOE5taUt4S1p6cFRvRXA4VkZPL2xNSC80Wm1JNEhzaEJRclRISlBXOUEwN1QwQU5MWGxIQU5nOWNVdWorbF"
    "M2SVNMNWhkRk9XZ0huNnlCekRRPT0K";

TEST(Signature, OnlyTheSignedBytesUnderTheRightKeyPass) {
  EXPECT_TRUE(verify_package(kPackage, kSignature, kKey));
  EXPECT_EQ(verify_package("the packagE", kSignature, kKey).error(),
            "the package does not match its signature");
  EXPECT_EQ(verify_package(kPackage, kSignature, kOtherKey).error(),
            "the signature was made with another key");
  EXPECT_EQ(verify_package(kPackage, kSignatureWithChangedComment, kKey).error(),
            "the signature's trusted comment was changed");
  // A key in the signature's place decodes well, but its record is 42 bytes long where 74 are
  // needed.
  EXPECT_EQ(verify_package(kPackage, kKey, kKey).error(), "the signature is malformed");
  EXPECT_THAT(verify_package(kPackage, kSignature, "").error(),
              testing::HasSubstr("no valid update key"));
}

TEST(Version, FollowsSemanticPrecedence) {
  // Neighbours differ by one rule or more: numbers compare by value (2 before 11, 1.9.0 before
  // 1.10.0), numbers come before words, a shorter prerelease before its extension, and a
  // prerelease before its release. A leading "v" does not count.
  const std::vector ascending{
      "0.9.9",      "1.0.0-2", "1.0.0-11", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-rc.1", "1.0.0",   "v1.9.0",   "1.10.0"};
  for (std::size_t i = 1; i < ascending.size(); ++i) {
    EXPECT_EQ(compare_versions(ascending[i - 1], ascending[i]), std::strong_ordering::less)
        << ascending[i];
  }
  // Build metadata does not affect the order, and the hyphen inside it does not begin a
  // prerelease.
  EXPECT_EQ(compare_versions("1.0.0+a-b", "1.0.0"), std::strong_ordering::equal);
  for (const char* text : {"", "1.0", "1.0.x", "1.0.0-", "1.0.0+", "1.0.0-a&b", " 1.0.0"}) {
    EXPECT_FALSE(compare_versions(text, "1.0.0")) << text;
  }
  // Unlike compare_versions, which refuses a leading space above, this one accepts it.
  EXPECT_TRUE(version_is_newer(" v1.10.0", "1.9.3"));
  EXPECT_FALSE(version_is_newer("1.5.0", "1.5"));
  // The first number does not fit in 64 bits. The answer is a plain no, so such a version is never
  // offered as newer.
  EXPECT_FALSE(version_is_newer("99999999999999999999.0", "1.5"));
}

// The extra member "more" makes each offer also show that read_feed ignores members it does not
// know.
HttpReply feed(std::string_view version, std::string_view url = "https://files/setup.exe") {
  return {200,
          fmt::format(R"({{"version":"{}","notes":"n","url":"{}","signature":"{}","more":[1]}})",
                      version, url, kSignature)};
}

class UpdaterTest : public testing::Test {
 protected:
  struct Installer : StagedInstaller {
    explicit Installer(UpdaterTest& owner) : test(owner) {}
    // Records the call before giving the outcome, so a refused start appears in the list too.
    Result<> start() override {
      test.steps.emplace_back("start");
      return test.start_outcome;
    }
    UpdaterTest& test;
  };

  Task step(const char* name) {
    return [this, name] { steps.emplace_back(name); };
  }
  // A failed ASSERT leaves only this helper; the calling test would go on.
  void change(const ConfigState::Change& edit) { ASSERT_TRUE(settings.state->update(edit)); }

  TestLog log;
  TestSettings settings;
  FakeHost host;
  std::vector<std::string> steps;
  // Success by default. A test sets an error here to play a refused start.
  Result<> start_outcome;
  // Declared last because it is built from `host` and `settings`, and its callbacks use `steps`
  // and `start_outcome`. The stage callback ignores the package, so nothing is written to disk.
  Updater updater{{"maker", kKey, host.transport()},
                  {[this](std::string_view) { return std::make_unique<Installer>(*this); },
                   step("before exit"), step("revive"), step("end")},
                  settings.state};
};

TEST_F(UpdaterTest, ACheckSetsAndClearsTheBadgeButAFailureLeavesIt) {
  // One reply for each check: an offer, a timeout, a body that is not JSON, a 404, an old version
  // and a 204.
  host.replies = {feed("v99.0.0"),
                  tl::unexpected(http_timed_out()),
                  HttpReply{200, "<html>"},
                  HttpReply{404},
                  feed("0.0.1"),
                  HttpReply{204}};
  EXPECT_EQ(updater.check_update()->notes, "n");
  EXPECT_EQ(updater.check_update().error(), "지금은 확인하지 못했습니다");
  EXPECT_TRUE(log.has("업데이트 확인 실패(15초 시간초과): "));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(updater.check_update().error(),
              "업데이트를 확인하지 못했습니다. 잠시 뒤 다시 시도해 주세요.");
  }
  // The offer's version has lost its "v", and it has outlived three failed checks.
  EXPECT_EQ(updater.read_update_badge(), "99.0.0");
  // An old version and a 204 both count as successful checks that found nothing, so they clear the
  // badge.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(updater.check_update()->latest, std::nullopt);
  EXPECT_EQ(updater.read_update_badge(), std::nullopt);
}

TEST_F(UpdaterTest, TheEarlyFeedFallsThroughUnlessItOffersSomething) {
  change([](AppConfig& config) { config.update_early = true; });
  // The first check uses one reply, as the early feed makes an offer. The second uses two: the
  // early feed fails with 500 and the general one answers. Its requests are therefore entries 1
  // and 2 below.
  host.replies = {feed("99.1.0"), HttpReply{500}, feed("99.0.0")};
  EXPECT_EQ(updater.check_update()->latest, "99.1.0");
  EXPECT_EQ(updater.check_update()->latest, "99.0.0");
  EXPECT_EQ(host.asked[1].address, "maker/updates/early.json");
  EXPECT_EQ(host.asked[2].address, "maker/updates/latest.json");
  EXPECT_TRUE(log.has("먼저 받기 주소 — 확인 실패: "));
}

TEST_F(UpdaterTest, TheStartPromptsOnlyForAReleaseThatWasNotSkipped) {
  change([](AppConfig& config) { config.update_skipped = " 99.0.0 "; });
  // The first is the skipped version despite the spaces around the stored one, the second is a
  // prerelease, and only the third may prompt. All three are announced.
  host.replies = {feed("99.0.0"), feed("99.1.0-beta"), feed("99.1.0")};
  std::vector<std::string> announced;
  const auto announce = [&](const std::string& version) {
    return announced.push_back(version), Result<>();
  };
  EXPECT_EQ(updater.startup_update_check(announce), std::nullopt);
  EXPECT_EQ(updater.startup_update_check(announce), std::nullopt);
  EXPECT_EQ(updater.startup_update_check(announce), "99.1.0");
  EXPECT_THAT(announced, ElementsAre("99.0.0", "99.1.0-beta", "99.1.0"));
}

TEST_F(UpdaterTest, NothingIsGivenUpForAPackageThatFailsToArriveOrVerify) {
  // The first install takes two replies and fails on verification. The second takes only its feed,
  // because the http address is refused before a reply is used. The third gets a timeout in the
  // body, and the last finds no release.
  host.replies = {feed("99.0.0"),
                  HttpReply{200, "another package"},
                  feed("99.0.0", "http://files/setup.exe"),
                  feed("99.0.0"),
                  HttpReply{200, tl::unexpected(http_timed_out())},
                  HttpReply{204}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(updater.install_update().error(),
              "업데이트를 설치하지 못했습니다. 잠시 뒤 다시 시도해 주세요.");
  }
  EXPECT_EQ(updater.install_update().error(), "지금은 받지 못했습니다 — 잠시 뒤에 다시 해 주세요");
  EXPECT_EQ(updater.install_update().error(), "받을 새 버전이 없습니다");
  // Not even before_exit ran, so there was nothing to undo.
  EXPECT_THAT(steps, ElementsAre());
}

TEST_F(UpdaterTest, InstallsRunOneAfterTheOtherAndARefusedOneRevives) {
  // Each install takes a feed and then a package. The pairs match up only because the lock keeps
  // the two threads from taking replies in turn.
  for (int i = 0; i < 3; ++i)
    host.replies.insert(host.replies.end(), {feed("99.0.0"), HttpReply{200, kPackage}});
  // Set before the thread starts and changed only after the join, so the threads do not race on
  // it.
  start_outcome = fail("cancelled");
  std::thread other([&] { EXPECT_FALSE(updater.install_update()); });
  EXPECT_FALSE(updater.install_update());
  other.join();
  start_outcome = {};
  // The fake end step returns, so the call comes back here with success.
  EXPECT_TRUE(updater.install_update());
  EXPECT_THAT(steps, ElementsAre("before exit", "start", "revive", "before exit", "start", "revive",
                                 "before exit", "start", "end"));
}

}  // namespace
}  // namespace orvella
