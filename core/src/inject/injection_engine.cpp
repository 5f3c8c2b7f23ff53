#include "inject/injection_engine.hpp"

#include "cdp/target_list.hpp"
#include "inject/page_scripts.hpp"
#include "inject/script_templates.hpp"
#include "log/log.hpp"
#include "log/targets.hpp"
#include "result.hpp"
#include "runtime/in_parallel.hpp"
#include "runtime/poll.hpp"
#include "runtime/sleep.hpp"

#include <boost/json/serialize.hpp>

#include <algorithm>

namespace tintorel::inject {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using Session = std::shared_ptr<cdp::CdpSession>;
using Pictures = EarlyScriptRegistry::Pictures;

constexpr auto probe_pause = 300ms;
constexpr int verify_attempts = 8;

// The pauses before the first verify evaluation and before each later one.
struct VerifyPacing {
  std::chrono::milliseconds first;
  std::chrono::milliseconds later;
};
// A page just themed over a new session gets time to settle before it is checked.
constexpr VerifyPacing settling_pacing{400ms, 350ms};
// A page re-themed through its held session ran the payload as the registration
// arrived: it is checked at once.
constexpr VerifyPacing live_pacing{0ms, 100ms};

bool member_is_true(const boost::json::value& value, std::string_view key) {
  const auto* object = value.if_object();
  if (object == nullptr) return false;
  const auto* member = object->if_contains(key);
  return member != nullptr && member->is_bool() && member->get_bool();
}

asio::awaitable<Result<Session>> open(const cdp::CdpTarget& target,
                                                          std::chrono::milliseconds timeout) {
  auto session = co_await cdp::CdpSession::connect(target, timeout);
  if (!session) co_return std::unexpected(std::move(session.error()));
  co_return Session(std::move(*session));
}

// Evaluates the probe until the page shows Codex's shell and sidebar or the window
// has passed; the theme goes in whatever the outcome, which is only logged.
asio::awaitable<void> probe(cdp::CdpSession& session, const std::string& target_id, std::chrono::milliseconds window) {
  const std::string probe_script(page_scripts::probe());
  // An evaluation that fails ends the wait as surely as a compatible page.
  auto look = [&](std::chrono::milliseconds) -> Task<Look<void>> {
    auto result = co_await session.evaluate(probe_script);
    if (!result) {
      log::warn(log_targets::inject, "Codex probe error on {}: {}", target_id, result.error());
      co_return Look<void>();
    }
    if (member_is_true(*result, "compatible")) {
      log::info(log_targets::inject, "Codex probe ok on {} ({})", target_id, boost::json::serialize(*result));
      co_return Look<void>();
    }
    co_return std::unexpected(KeepWaiting{boost::json::serialize(*result)});
  };
  const auto probed = co_await poll(window, probe_pause, std::move(look));
  if (probed) co_return;
  log::warn(log_targets::inject, "Codex probe incomplete on {} (injecting anyway): {}", target_id, probed.error().last_error);
}

asio::awaitable<void> remove_script(cdp::CdpSession& session, const std::string& identifier,
                                    const std::string& target_id, std::string_view failure_format) {
  if (auto removed = co_await session.remove_script_on_new_document(identifier); !removed) {
    log::debug(log_targets::inject, fmt::runtime(failure_format), target_id, removed.error());
  }
}

// Removes an early script and its pictures through the session that registered them,
// then closes it.
asio::awaitable<void> drop_early_script(EarlyScriptRegistry::Entry entry, const std::string& target_id,
                                        std::string_view failure_format) {
  co_await remove_script(*entry.session, entry.identifier, target_id, failure_format);
  if (entry.pictures) co_await remove_script(*entry.session, entry.pictures->identifier, target_id, failure_format);
  co_await entry.session->close();
}

// Registers a script for new documents and runs it at once in the current one; the
// identifier on success. `what` names the script in the log: "early inject", whose
// wrapper then waits in the current document for the early-run call, or "pictures".
asio::awaitable<std::optional<std::string>> register_script(cdp::CdpSession& session, const std::string& target_id,
                                                            std::string source, std::string_view what) {
  auto added = co_await session.add_script_on_new_document(std::move(source), true);
  if (!added) {
    log::warn(log_targets::inject, "{} register failed on {}: {}", what, target_id, added.error());
    co_return std::nullopt;
  }
  const auto* object = added->if_object();
  const auto* identifier = object != nullptr ? object->if_contains("identifier") : nullptr;
  if (identifier == nullptr || !identifier->is_string()) {
    log::warn(log_targets::inject, "{} on {} returned no identifier", what, target_id);
    co_return std::nullopt;
  }
  std::string id(identifier->get_string());
  log::info(log_targets::inject, "registered {} script on {} id={}", what, target_id, id);
  co_return id;
}

// Up to eight evaluations of the verify script, `pause` apart, stopping at the first
// pass. The pause before the first is the caller's.
asio::awaitable<boost::json::value> verify(cdp::CdpSession& session, const std::string& verify_script,
                                           std::chrono::milliseconds pause) {
  boost::json::value last;
  for (int attempt = 0; attempt < verify_attempts; ++attempt) {
    if (attempt > 0) co_await sleep_for(pause);
    auto result = co_await session.evaluate(verify_script);
    last = result ? std::move(*result) : failure_result("verify: " + result.error());
    if (member_is_true(last, "pass")) break;
  }
  co_return last;
}

// Decides a page's outcome from its last verify result: a pass, a soft pass (the skin
// is there but the check is incomplete; amended in place), or a hard failure (false).
bool classify(boost::json::value& result, const std::string& target_id) {
  if (member_is_true(result, "pass")) {
    log::info(log_targets::inject, "theme inject verified on {}", target_id);
    return true;
  }
  if (member_is_true(result, "installed") || member_is_true(result, "stylePresent")) {
    log::warn(log_targets::inject, "theme inject on {} soft-pass (skin present, verify incomplete): {}", target_id,
              boost::json::serialize(result));
    auto& object = result.as_object();
    object["pass"] = true;
    object["softPass"] = true;
    return true;
  }
  log::error(log_targets::inject, "theme inject hard-fail on {}: {}", target_id, boost::json::serialize(result));
  return false;
}

struct Scripts {
  std::string payload;  // the apply script
  std::optional<PictureScript> pictures;  // when they travel apart from it
  std::string early;
  std::string early_run;
  std::string verify;
};

// The bytes of the payload, its pictures included.
std::size_t payload_size(const ThemePayload& payload) {
  return payload.script.size() + (payload.pictures ? payload.pictures->script.size() : 0);
}

Scripts scripts_for(ThemePayload payload, const ThemeRecord& theme) {
  std::string early = render_early_inject(theme, payload.script);
  return {std::move(payload.script), std::move(payload.pictures), std::move(early), render_early_run(theme),
          render_verify(theme)};
}

// Runs the payload in the page's current document. Where the early script was
// registered, its wrapper already runs there with the payload it brought, and a small
// call runs that, so the payload crosses the socket once. Without a registration, or
// where the page did not run the wrapper at once, the payload itself is sent.
asio::awaitable<Result<void>> apply_now(cdp::CdpSession& session, const Scripts& scripts, bool registered) {
  if (registered) {
    auto ran = co_await session.evaluate(scripts.early_run);
    if (!ran) co_return std::unexpected(std::move(ran.error()));
    if (ran->is_bool() && ran->get_bool()) co_return Result<void>();
  }
  auto applied = co_await session.evaluate(scripts.payload);
  if (!applied) co_return std::unexpected(std::move(applied.error()));
  co_return Result<void>();
}

struct PageOutcome {
  boost::json::value result;
  bool failed = false;
  std::optional<EarlyScriptRegistry::Entry> held;  // the registration to keep
};

// The registration to keep, with the session that made it, which stays open for it; a
// session that registered nothing is closed.
asio::awaitable<std::optional<EarlyScriptRegistry::Entry>> keep_registration(Session session,
                                                                             std::optional<std::string> identifier,
                                                                             std::optional<Pictures> pictures) {
  if (!identifier) {
    co_await session->close();
    co_return std::nullopt;
  }
  co_return EarlyScriptRegistry::Entry{std::move(session), std::move(*identifier), std::move(pictures)};
}

// Brings the theme's pictures to the page: registered for its new documents beside the
// registered early script (the registration runs them in the current document too), or,
// where that could not be, sent to the current document alone. A registration already
// held for the same pictures (`kept`) stays as it is, and nothing is sent. Returns the
// pictures registration to hold.
asio::awaitable<std::optional<Pictures>> bring_pictures(cdp::CdpSession& session, const std::string& target_id,
                                                        const Scripts& scripts, bool registered,
                                                        std::optional<Pictures> kept) {
  if (kept || !scripts.pictures) co_return kept;
  if (registered) {
    if (auto identifier = co_await register_script(session, target_id, scripts.pictures->script, "pictures")) {
      co_return Pictures{std::move(*identifier), scripts.pictures->key};
    }
  }
  if (auto shown = co_await session.evaluate(scripts.pictures->script); !shown) {
    log::warn(log_targets::inject, "pictures evaluate failed on {}: {}", target_id, shown.error());
  }
  co_return std::nullopt;
}

// Runs the payload in the page now, brings its pictures while the page settles, checks
// it, and keeps the registrations with their session. A page that fails keeps its new
// early script all the same: it is themed on its next load, and the registration is
// held like every other of the run.
asio::awaitable<PageOutcome> apply_and_check(Session session, const cdp::CdpTarget& target, const Scripts& scripts,
                                             std::optional<std::string> identifier, std::optional<Pictures> kept,
                                             VerifyPacing pacing) {
  const bool registered = identifier.has_value();
  if (auto applied = co_await apply_now(*session, scripts, registered); !applied) {
    log::error(log_targets::inject, "inject evaluate failed on {}: {}", target.id, applied.error());
    // The held early script themes the page's next document; its pictures go with it.
    std::optional<Pictures> pictures;
    if (registered) pictures = co_await bring_pictures(*session, target.id, scripts, registered, std::move(kept));
    auto held = co_await keep_registration(std::move(session), std::move(identifier), std::move(pictures));
    co_return PageOutcome{failure_result("inject: " + applied.error()), true, std::move(held)};
  }
  log::info(log_targets::inject, "inject evaluate ok on {}", target.id);

  // The pictures cross the socket while the page settles: its pause runs from now.
  const auto check_from = std::chrono::steady_clock::now() + pacing.first;
  auto pictures = co_await bring_pictures(*session, target.id, scripts, registered, std::move(kept));
  co_await sleep_for(check_from - std::chrono::steady_clock::now());
  boost::json::value result = co_await verify(*session, scripts.verify, pacing.later);
  const bool passed = classify(result, target.id);
  auto held = co_await keep_registration(std::move(session), std::move(identifier), std::move(pictures));
  co_return PageOutcome{std::move(result), !passed, std::move(held)};
}

asio::awaitable<PageOutcome> inject_page(EarlyScriptRegistry& registry, const cdp::CdpTarget& target,
                                         std::chrono::milliseconds timeout, const Scripts& scripts) {
  auto session = co_await open(target, timeout);
  if (!session) {
    log::error(log_targets::inject, "CDP open failed on {}: {}", target.id, session.error());
    co_return PageOutcome{failure_result(session.error()), true, std::nullopt};
  }
  co_await probe(**session, target.id, std::clamp(timeout, std::chrono::milliseconds(2000), std::chrono::milliseconds(8000)));

  if (auto old = registry.take(target.id)) co_await drop_early_script(std::move(*old), target.id, "remove old early script on {}: {}");
  auto identifier = co_await register_script(**session, target.id, scripts.early, "early inject");
  co_return co_await apply_and_check(std::move(*session), target, scripts, std::move(identifier), std::nullopt,
                                     settling_pacing);
}

// Re-themes a page through the session that holds its early script: the old script
// goes, the new one comes and runs at once, and the page is checked. Pictures that
// are the same as those held stay registered and are not sent again.
asio::awaitable<PageOutcome> reinject_page(EarlyScriptRegistry::Entry held, const cdp::CdpTarget& target,
                                           const Scripts& scripts) {
  constexpr std::string_view failure_format = "remove old early script on {}: {}";
  co_await remove_script(*held.session, held.identifier, target.id, failure_format);
  std::optional<Pictures> kept = std::move(held.pictures);
  if (kept && (!scripts.pictures || kept->key != scripts.pictures->key)) {
    co_await remove_script(*held.session, kept->identifier, target.id, failure_format);
    kept.reset();
  }
  auto identifier = co_await register_script(*held.session, target.id, scripts.early, "early inject");
  co_return co_await apply_and_check(std::move(held.session), target, scripts, std::move(identifier), std::move(kept),
                                     live_pacing);
}

asio::awaitable<PageOutcome> theme_page(EarlyScriptRegistry& registry, const cdp::CdpTarget& target,
                                        std::chrono::milliseconds timeout, const Scripts& scripts, bool reuse_held) {
  if (reuse_held) {
    if (auto held = registry.take(target.id)) co_return co_await reinject_page(std::move(*held), target, scripts);
  }
  co_return co_await inject_page(registry, target, timeout, scripts);
}

// Closes the held sessions of entries nobody holds any more, which ends their scripts.
asio::awaitable<void> close_all(EarlyScriptRegistry::Entries entries) {
  for (auto& [target_id, entry] : entries) co_await entry.session->close();
}

struct PagesOutcome {
  InjectReport report;
  EarlyScriptRegistry::Entries held;
  bool failed = false;
};

// Themes the pages side by side, each over a session of its own; the registrations to
// keep come back in `held`.
asio::awaitable<PagesOutcome> inject_pages(EarlyScriptRegistry& registry, const std::vector<cdp::CdpTarget>& targets,
                                           std::chrono::milliseconds timeout, ThemePayload payload,
                                           const ThemeRecord& theme, bool reuse_held) {
  const Scripts scripts = scripts_for(std::move(payload), theme);
  std::vector<Task<PageOutcome>> pages;
  for (const cdp::CdpTarget& target : targets) pages.push_back(theme_page(registry, target, timeout, scripts, reuse_held));
  std::vector<PageOutcome> themed = co_await in_parallel(std::move(pages));

  PagesOutcome outcome{.report = {.mode = "once", .port = 0, .theme_id = theme.id, .targets = {}}, .held = {}};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    PageOutcome& page = themed[i];
    outcome.failed = outcome.failed || page.failed;
    if (page.held) outcome.held.emplace(targets[i].id, std::move(*page.held));
    outcome.report.targets.push_back(TargetResult::of(targets[i], std::move(page.result)));
  }
  co_return outcome;
}

// Lists the pages on the port and themes them all; the registry then holds exactly
// this run's registrations.
asio::awaitable<Result<InjectReport>> inject_listed_pages(EarlyScriptRegistry& registry, std::uint16_t port,
                                                          std::chrono::milliseconds timeout, ThemePayload payload,
                                                          ThemeRecord theme, bool reuse_held) {
  auto targets = co_await cdp::list_codex_targets(port, timeout);
  if (!targets) co_return std::unexpected(std::move(targets.error()));
  if (targets->empty()) co_return std::unexpected(std::string("no Codex page targets found"));

  log::info(log_targets::inject, "CDP inject: {} app:// target(s) on port {}, payload {} bytes, theme={}", targets->size(), port,
            payload_size(payload), theme_key(theme));
  PagesOutcome outcome = co_await inject_pages(registry, *targets, timeout, std::move(payload), theme, reuse_held);
  co_await close_all(registry.replace(std::move(outcome.held)));

  if (outcome.failed) co_return std::unexpected("theme apply failed: " + results_json(outcome.report.targets));
  outcome.report.port = port;
  co_return std::move(outcome.report);
}

struct RestoreOutcome {
  boost::json::value result;
  bool failed = false;
};

// Takes the theme out of one page: its early scripts go through the session that
// holds them, and the restore script runs over a session of its own.
asio::awaitable<RestoreOutcome> restore_page(const cdp::CdpTarget& target, std::optional<EarlyScriptRegistry::Entry> held,
                                             std::chrono::milliseconds timeout, const std::string& restore_script) {
  if (held) co_await drop_early_script(std::move(*held), target.id, "remove early script on restore {}: {}");
  auto session = co_await open(target, timeout);
  if (!session) co_return RestoreOutcome{failure_result(session.error()), true};
  auto restored = co_await (*session)->evaluate(restore_script);
  co_await (*session)->close();
  if (!restored) co_return RestoreOutcome{failure_result(restored.error()), true};
  const bool returned_false = restored->is_bool() && !restored->get_bool();
  co_return RestoreOutcome{std::move(*restored), returned_false};
}

}  // namespace

asio::awaitable<Result<InjectReport>> inject_theme(EarlyScriptRegistry& registry, std::uint16_t port,
                                                   std::chrono::milliseconds timeout, ThemePayload payload,
                                                   ThemeRecord theme) {
  co_return co_await inject_listed_pages(registry, port, timeout, std::move(payload), std::move(theme), false);
}

asio::awaitable<Result<InjectReport>> reinject_theme(EarlyScriptRegistry& registry, std::uint16_t port,
                                                     std::chrono::milliseconds timeout, ThemePayload payload,
                                                     ThemeRecord theme) {
  co_return co_await inject_listed_pages(registry, port, timeout, std::move(payload), std::move(theme), true);
}

asio::awaitable<Result<InjectReport>> inject_theme_into(EarlyScriptRegistry& registry,
                                                                            std::vector<cdp::CdpTarget> targets,
                                                                            std::chrono::milliseconds timeout,
                                                                            ThemePayload payload, ThemeRecord theme) {
  PagesOutcome outcome = co_await inject_pages(registry, targets, timeout, std::move(payload), theme, false);
  co_await close_all(registry.add(std::move(outcome.held)));
  if (outcome.failed) co_return std::unexpected("theme apply failed: " + results_json(outcome.report.targets));
  co_return std::move(outcome.report);
}

asio::awaitable<Result<InjectReport>> remove_injected_theme(EarlyScriptRegistry& registry,
                                                                                std::uint16_t port,
                                                                                std::chrono::milliseconds timeout) {
  auto targets = co_await cdp::list_codex_targets(port, timeout);
  if (!targets) co_return std::unexpected(std::move(targets.error()));
  EarlyScriptRegistry::Entries taken = registry.take_all();

  const std::string restore_script(page_scripts::restore());
  std::vector<Task<RestoreOutcome>> pages;
  for (const cdp::CdpTarget& target : *targets) {
    std::optional<EarlyScriptRegistry::Entry> held;
    if (auto entry = taken.extract(target.id)) held = std::move(entry.mapped());
    pages.push_back(restore_page(target, std::move(held), timeout, restore_script));
  }
  std::vector<RestoreOutcome> restored = co_await in_parallel(std::move(pages));
  co_await close_all(std::move(taken));

  InjectReport report{.mode = "remove", .port = port, .theme_id = std::nullopt, .targets = {}};
  bool run_failed = false;
  for (std::size_t i = 0; i < targets->size(); ++i) {
    run_failed = run_failed || restored[i].failed;
    report.targets.push_back(TargetResult::of((*targets)[i], std::move(restored[i].result)));
  }
  if (report.targets.empty()) co_return std::unexpected(std::string("no Codex page targets found"));
  if (run_failed) co_return std::unexpected("restore completed with failures: " + results_json(report.targets));
  co_return report;
}

}  // namespace tintorel::inject
