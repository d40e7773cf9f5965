/*
 * Asks the feeds for a newer release, remembers it for the badge, and downloads, verifies and
 * starts its installer. Both checks go through run_update_check, while install_update asks the
 * feeds again instead of relying on an earlier answer. The private steps mostly pass on technical
 * error texts, which are logged before the user gets a plain sentence. The rest of the program is
 * left running until a verified package has been staged.
 */
#include "update/updater.h"

#include <algorithm>

#include "base/product.h"
#include "base/text.h"
#include "config/log.h"
#include "update/signature.h"
#include "update/version.h"

namespace orvella {
namespace {

constexpr std::chrono::seconds kFeedLimit = 15s;
constexpr std::chrono::seconds kDownloadLimit = 600s;
constexpr int kNoContent = 204;

// Errors arrive as text, so a timeout is known only by its wording. One that matches none of these
// gets the general failure sentence.
bool is_timeout_error(std::string_view text) {
  const std::string lower = to_ascii_lower(text);
  return std::ranges::any_of(std::array{"timed out", "timeout", "시간초과", "시간이 초과"},
                             [&](const char* words) { return contains(lower, words); });
}

std::string update_error_message(std::string_view error) {
  return is_timeout_error(error) ? "지금은 확인하지 못했습니다" : kCheckFailed;
}

// Logs the failure, and gives the sentence for the user.
Result<> install_failure(const std::string& error) {
  log_and_print("D25", "업데이트 설치 실패: {}", error);
  return fail(is_timeout_error(error) ? "지금은 받지 못했습니다 — 잠시 뒤에 다시 해 주세요"
                                      : kInstallFailed);
}

}  // namespace

Updater::Updater(UpdateSource source, InstallSteps steps, std::shared_ptr<ConfigState> config)
    : source_(std::move(source)), steps_(std::move(steps)), config_(std::move(config)) {}

Result<CheckUpdateReply> Updater::check_update() {
  auto reply = run_update_check();
  // A failed check leaves the badge as it was. A successful one that finds nothing clears it,
  // because `latest` is then empty.
  if (reply) badge_.store(reply->latest);
  return reply;
}

std::optional<std::string> Updater::startup_update_check(
    const std::function<Result<>(const std::string& version)>& announce) {
  log_line("D25", "시작 10초 — 업데이트를 조용히 확인합니다");
  const auto reply = run_update_check();
  if (!reply) {
    log_line("D25", "시작 확인 실패 — 화면에는 알리지 않는다");
    return std::nullopt;
  }
  if (!reply->latest) {
    log_line("D25", "최신 버전입니다(v{})", kProductVersion);
    return std::nullopt;
  }

  const std::string& version = *reply->latest;
  // Stored before the announcement, so a page that reads the badge on hearing of the version finds
  // it there.
  badge_.store(version);
  if (const auto told = announce(version); !told) {
    log_and_print("D25", "새 버전 알림(점)을 화면에 보내지 못했습니다: {}", told.error());
  }
  const auto skipped = config_->config_snapshot().update_skipped;
  // Skipping holds for one version: with 99.0.0 skipped, 99.1.0 still prompts. The second test is
  // stricter than the feed's, which lets 99.1.0-beta through; such a version gets the badge but no
  // window.
  const bool prompt =
      !(skipped && trim(*skipped) == trim(version)) && version_is_newer(version, kProductVersion);
  log_line("D25", "새 버전 v{} (지금 v{}) · 건너뛴 버전={} → 창 {}", version, kProductVersion,
           skipped.value_or("없음"), prompt ? "띄움" : "안 띄움");
  return prompt ? reply->latest : std::nullopt;
}

Result<> Updater::install_update() {
  // Two at once would start two installers, or one would revive what the other has ended.
  const std::lock_guard alone(installing_);
  const Attempt found = fetch_update();
  if (!found) {
    log_and_print("D25", "설치 전 확인 실패: {}", found.error());
    return fail(update_error_message(found.error()));
  }
  if (!*found) return fail("받을 새 버전이 없습니다");

  // Everything that can fail on the network or in verification happens before before_exit, so such
  // a failure has nothing to revive.
  const auto installer = download(**found);
  if (!installer) return install_failure(installer.error());

  log_line("D25",
           "업데이트 설치 직전 — 기본 마이크를 원래대로 되돌리고 정리한 뒤 앱이 끝난다(N2-①)");
  steps_.before_exit();
  // before_exit has already run, so a refused start must go through revive before the error is
  // returned.
  if (const auto started = (*installer)->start(); !started) {
    const auto failure = install_failure(started.error());
    log_line("D25",
             "업데이트 설치 프로그램을 띄우지 못함(UAC 거절 등) — 앱을 되살린다(끄는 중 풂 · 기본 "
             "마이크 다시 · 창·트레이 다시)");
    steps_.revive();
    return failure;
  }
  // `installer` is still in scope, so its destructor has not yet removed the file that was just
  // started. The return below is reached only if end_process comes back, as it does in the tests.
  steps_.end_process();
  return {};
}

Updater::Attempt Updater::ask_feed(std::string_view path) const {
  const std::string address = fmt::format("https://{}{}", source_.host, path);
  if (const auto url = parse_https_url(address); !url) {
    return fail("업데이트 확인을 준비하지 못했습니다: {}", url.error());
  }
  const auto reply = http_fetch(source_.transport, address, {{{"Accept", "application/json"}}},
                                Redirects::ToAnyHttpsHost, kFeedLimit);
  if (!reply) return fail(reply.error().text);
  // Must come before the body is parsed, since a 204 carries no feed and would be reported as
  // malformed.
  if (reply->status == kNoContent) return std::nullopt;
  if (!reply->succeeded()) return fail("Feed request failed with status: {}", reply->status);
  if (!reply->body) return fail(reply->body.error().text);
  return read_feed(*reply->body, kProductVersion);
}

Updater::Attempt Updater::fetch_update() const {
  if (config_->config_snapshot().update_early) {
    log_line("D25", "업데이트 확인 — 먼저 받기 켬(먼저 받기 주소 → 새 판이 없으면 모두용 주소)");
    Attempt early = ask_feed("/updates/early.json");
    // An early offer is final, and the general feed is not asked for something newer. An early
    // failure is only logged; the general feed then decides the outcome.
    if (early && *early) return early;
    log_line("D25", "먼저 받기 주소 — {} · 모두용 주소로 다시 묻는다",
             early ? "새 판 없음(없거나 옛 판)" : fmt::format("확인 실패: {}", early.error()));
  }
  return ask_feed("/updates/latest.json");
}

Result<CheckUpdateReply> Updater::run_update_check() const {
  const Attempt found = fetch_update();
  if (!found) {
    log_and_print(
        "D25", "업데이트 확인 실패{}: {}",
        is_timeout_error(found.error()) ? fmt::format("({}초 시간초과)", kFeedLimit.count()) : "",
        found.error());
    return fail(update_error_message(found.error()));
  }
  return *found ? CheckUpdateReply{(*found)->version, (*found)->notes} : CheckUpdateReply{};
}

Result<std::unique_ptr<StagedInstaller>> Updater::download(const Release& release) const {
  const auto reply =
      http_fetch(source_.transport, release.url, {{{"Accept", "application/octet-stream"}}},
                 Redirects::ToAnyHttpsHost, kDownloadLimit);
  if (!reply) return fail(reply.error().text);
  if (!reply->succeeded()) return fail("Download request failed with status: {}", reply->status);
  if (!reply->body) return fail(reply->body.error().text);
  // The bytes verified here are the very ones staged below, so a package that fails never reaches
  // the disk.
  if (const auto genuine = verify_package(*reply->body, release.signature, source_.public_key);
      !genuine) {
    return fail(genuine.error());
  }
  return steps_.stage(*reply->body);
}

}  // namespace orvella
