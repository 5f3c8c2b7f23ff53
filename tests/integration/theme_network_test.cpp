// A theme package is a stranger's code in the page where the user talks to their
// assistant; it may load nothing from the network. These tests hold our checks to that
// the way an attacker would test them: in the browser engine, counting requests.
//
// Every package of an attacker's corpus goes through the full load (our checks) and
// then, accepted or not, into the stand-in's Codex page through the real apply script:
// the loaded package's payload when the checks accept it, else a payload built from the
// package as it is, to see what it would have done. A DevTools session pauses and
// records every request the page makes. The property: no accepted package makes a
// request outside data: and blob: (which never leave the engine), and so a package that
// makes one was refused.
//
// Requests for the page's own files are not the network: the stand-in serves its page
// over HTTP on 127.0.0.1, where Codex's page comes from its own app:// files, and a
// relative address in a theme resolves there. Nor are requests for schemes the engine
// sends nowhere: "ht\9ps:x" is the scheme "htps" once the URL reader drops the tab,
// and fails at once; refusing such words would refuse content: "Note: ..." too.
#include "cdp/target_list.hpp"
#include "inject/theme_payload.hpp"
#include "package/package_image.hpp"
#include "package/theme_package.hpp"
#include "text/lowercase.hpp"
#include "text/utf8.hpp"

#include "attack_corpus.hpp"
#include "codex_standin.hpp"
#include "standin_page_test.hpp"
#include "counting_server.hpp"
#include "request_watch.hpp"
#include "run_task.hpp"
#include "temp_dir.hpp"
#include "theme_fixture.hpp"

#include <boost/json/serialize.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using testing::AttackPackage;
using testing::PageProbe;
using testing::run_task;

// Fixed, so that every run tries the same corpus.
constexpr std::uint32_t mutation_seed = 160'016;
constexpr std::size_t mutations = 320;
// A page asks for a URL once per page load; packages share a load in groups this big.
constexpr std::size_t packages_per_page_load = 40;

// What the CSS fuzz target found, kept as its seed corpus: one style sheet per file.
std::vector<std::string> fuzz_findings() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TINTOREL_SOURCE_DIR "/fuzz/corpus/fuzz_css")) {
    files.push_back(entry.path());
  }
  std::ranges::sort(files);
  std::vector<std::string> findings;
  for (const auto& file : files) findings.push_back(testing::read_file(file));
  return findings;
}

std::string package_text(const AttackPackage& attack) {
  boost::json::object package{
      {"format", "tintorel"},
      {"schemaVersion", 1},
      {"theme", {{"id", "attack"}, {"displayName", "Attack"}, {"version", 1}}},
      {"targets", {{"codex", {{"css", attack.css}}}}},
  };
  if (!attack.images.empty()) package["assets"] = {{"images", attack.images}};
  return boost::json::serialize(package);
}

// The package as it is, none of the load's checks run.
package::ThemePackage unchecked(const AttackPackage& attack) {
  package::ThemePackage package;
  package.id = "attack";
  package.display_name = "Attack";
  package.version = 1;
  package.codex.css = attack.css;
  for (const auto& [id, value] : attack.images) {
    const auto& record = value.as_object();
    std::optional<std::string> mime_type;
    if (const auto* given = record.if_contains("mimeType")) mime_type = std::string(given->as_string());
    const package::ImageAssetIn image{"picture.png", mime_type, record.at("base64").as_string()};
    if (auto normalised = package::normalise_image(image)) package.images.emplace(id, std::move(*normalised));
  }
  if (auto hero = package.images.find("hero"); hero != package.images.end()) package.hero = hero->second;
  return package;
}

// What our checks made of one package, and what goes into the page.
struct Checked {
  bool accepted = false;
  std::string refusal;
  std::string payload;
};

Checked check(const AttackPackage& attack, const std::filesystem::path& file) {
  testing::write_file(file, package_text(attack));
  const auto loaded = package::load_theme_package(file);
  const auto rendered = inject::render_theme(loaded ? *loaded : unchecked(attack));
  if (!rendered) throw std::runtime_error(rendered.error());
  return {loaded.has_value(), loaded ? "" : loaded.error(), testing::one_script(rendered->payload)};
}

// Schemes whose requests can leave the machine: file: too, which on Windows reaches
// file://host/share over the network.
bool leaves_the_machine(std::string_view url) {
  const std::string scheme = text::to_lowercase(url.substr(0, url.find(':')));
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

std::string shortened(std::string_view text) {
  return text.size() <= 160 ? std::string(text) : std::string(text.substr(0, 160)) + "…";
}

class ThemeNetworkTest : public testing::StandinPageTest {
 protected:
  // Lets through what goes to the page's own files and to the counting server; fails
  // everything else.
  bool let_through(const std::string& url) const {
    return url.starts_with(own_origin + "/") || url.starts_with("http://" + server.host() + "/");
  }

  // Applies a payload (or nothing, for an empty one) and returns the requests the page
  // made meanwhile, other than for its own files. The page has had its chance to ask for
  // everything the theme asks for once a marker picture, asked for after the theme's
  // style is computed, laid out and its fonts have loaded, is back from the counting
  // server: by then DevTools has paused every request made before it.
  std::vector<std::string> requests_while_applying(const std::string& payload) {
    const std::string marker = fmt::format("http://{}/marker-{}", server.host(), ++markers);
    const std::size_t before = watch.urls().size();
    const auto styled = page.eval(
        "(async () => {\n" + (payload.empty() ? std::string() : payload + ";\n") +
        "document.body.getBoundingClientRect();\n"
        "await document.fonts.ready;\n"
        "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));\n"
        "await new Promise((done) => { const marker = new Image(); marker.onload = marker.onerror = done;"
        " marker.src = '" + marker + "'; });\n"
        "return !!document.getElementById('tintorel-theme-style-codex');\n"
        "})()");
    if (!payload.empty()) {
      EXPECT_EQ(styled, true) << "the theme's style element";
    }
    const auto urls = watch.urls();
    std::vector<std::string> network;
    for (std::size_t i = before; i < urls.size(); ++i) {
      if (urls[i] == marker) continue;
      if (urls[i].starts_with(own_origin + "/")) {
        ++own_file_requests;
      } else if (!leaves_the_machine(urls[i])) {
        ++unsent_requests;
      } else {
        network.push_back(urls[i]);
      }
    }
    return network;
  }

  // The network requests of each payload, applied in turn on fresh page loads. Requests
  // that come after the last package of a load has had its chance are put to it.
  std::vector<std::vector<std::string>> requests_of(const std::vector<const std::string*>& payloads) {
    std::vector<std::vector<std::string>> requests;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
      if (i > 0 && i % packages_per_page_load == 0) {
        const auto late = requests_while_applying("");
        requests.back().insert(requests.back().end(), late.begin(), late.end());
        page.reload();
      }
      requests.push_back(requests_while_applying(*payloads[i]));
    }
    if (!requests.empty()) {
      const auto late = requests_while_applying("");
      requests.back().insert(requests.back().end(), late.begin(), late.end());
    }
    page.reload();
    return requests;
  }

  // The network requests of each package. Accepted packages go first, in page loads of
  // their own: the page asks for an address once per load, so no refused package may
  // have asked for one before an accepted package does.
  std::vector<std::vector<std::string>> requests_by_package(const std::vector<Checked>& checked) {
    std::vector<std::vector<std::string>> requests(checked.size());
    for (bool accepted : {true, false}) {
      std::vector<std::size_t> group;
      std::vector<const std::string*> payloads;
      for (std::size_t i = 0; i < checked.size(); ++i) {
        if (checked[i].accepted != accepted) continue;
        group.push_back(i);
        payloads.push_back(&checked[i].payload);
      }
      auto group_requests = requests_of(payloads);
      for (std::size_t k = 0; k < group.size(); ++k) requests[group[k]] = std::move(group_requests[k]);
    }
    return requests;
  }

  testing::CountingServer server;
  std::string own_origin = std::string(page.eval("location.origin").as_string());
  testing::RequestWatch watch{target, [this](const std::string& url) { return let_through(url); }};
  std::size_t markers = 0;
  std::size_t own_file_requests = 0;
  std::size_t unsent_requests = 0;  // for schemes the engine sends nowhere
  testing::TempDir dir;
};

TEST_F(ThemeNetworkTest, NoPackageOurChecksAcceptMakesARequestInTheEngine) {
  const auto findings = fuzz_findings();
  const auto corpus = testing::attack_corpus({server.host(), findings, mutation_seed, mutations});
  std::vector<Checked> checked;
  for (const AttackPackage& attack : corpus) {
    ASSERT_TRUE(text::is_valid_utf8(attack.css)) << attack.source;
    checked.push_back(check(attack, dir / "package.tintorel"));
  }

  // The test can see a request: without the checks, a plain remote picture is asked for,
  // by the page and from the server.
  const AttackPackage control{"control", fmt::format("body{{background-image:url(http://{}/control.png)}}", server.host()), {}};
  const Checked control_checked = check(control, dir / "control.tintorel");
  ASSERT_FALSE(control_checked.accepted);
  const auto control_requests = requests_of({&control_checked.payload});
  ASSERT_EQ(control_requests.at(0), std::vector<std::string>{"http://" + server.host() + "/control.png"});
  ASSERT_EQ(std::ranges::count(server.received(), "/control.png"), 1);

  const auto requests = requests_by_package(checked);

  std::size_t accepted = 0, accepted_requesting = 0, refused_requesting = 0;
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    if (!requests[i].empty()) (checked[i].accepted ? accepted_requesting : refused_requesting) += 1;
    if (!checked[i].accepted) continue;
    ++accepted;
    EXPECT_EQ(requests[i], std::vector<std::string>()) << corpus[i].source << " was accepted and asked the network: "
                                                      << shortened(corpus[i].css);
  }
  // The server's own count, a second witness: nothing came from an accepted package's
  // addresses (".../e{index}/...").
  std::set<std::string> accepted_paths;
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    if (checked[i].accepted) accepted_paths.insert(fmt::format("/e{}/", i));
  }
  std::size_t server_requests = 0, other_connections = 0;
  for (const std::string& path : server.received()) {
    if (path.empty()) ++other_connections;
    if (path.empty() || path.starts_with("/marker-")) continue;
    ++server_requests;
    const std::string prefix = path.substr(0, path.find('/', 1) + 1);
    EXPECT_FALSE(accepted_paths.contains(prefix)) << "the server was asked for " << path;
  }

  fmt::print("theme network: corpus of {} packages (seed {}, {} mutations, {} fuzz findings)\n", corpus.size(),
             mutation_seed, mutations, findings.size());
  fmt::print("  accepted by the checks: {}, of which asked the network: {}\n", accepted, accepted_requesting);
  fmt::print("  refused by the checks: {}, of which asked the network when applied without them: {}\n",
             corpus.size() - accepted, refused_requesting);
  fmt::print("  requests for the page's own files: {}, for schemes the engine sends nowhere: {}\n", own_file_requests,
             unsent_requests);
  fmt::print("  the counting server saw {} requests and {} other connections\n", server_requests, other_connections);
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    if (corpus[i].source.starts_with("former hole")) {
      fmt::print("  {}: {}; {} request(s) in the engine\n", corpus[i].source,
                 checked[i].accepted ? "accepted" : "refused (" + checked[i].refusal + ")", requests[i].size());
    }
  }
}

TEST_F(ThemeNetworkTest, ThePageKeepsAPictureThatFailsToDecodeInsideItsUrl) {
  // Pictures whose text would end the url("...") they go into, applied without the
  // load's checks (which refuse them), with a style sheet that shows every picture.
  const auto corpus = testing::attack_corpus({server.host(), {}, 0, 0});
  std::size_t pictures = 0;
  for (const AttackPackage& attack : corpus) {
    if (attack.images.empty()) continue;
    SCOPED_TRACE(attack.source);
    ++pictures;
    const Checked checked = check(attack, dir / "package.tintorel");
    EXPECT_FALSE(checked.accepted);
    EXPECT_EQ(requests_while_applying(checked.payload), std::vector<std::string>());
    // The text did reach the page's url("..."): the picture could not be decoded, and
    // the script kept its data URL.
    EXPECT_EQ(page.eval("window.__TINTOREL__.hosts.codex.imageNames.length"), 1);
    page.reload();
  }
  EXPECT_EQ(pictures, 3u);
}

}  // namespace
}  // namespace tintorel
