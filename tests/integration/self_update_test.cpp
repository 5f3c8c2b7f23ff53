/*
 * Runs the update check and the verified download against a scripted HTTPS server on this machine.
 * The fixture prepares certificates, trust settings, server and signing key around one temporary
 * folder, and its helpers run the asynchronous calls to their end before a test looks at the
 * result. The check tests serve manifests and count which endpoints were asked. The download tests
 * skip the manifest, fill in the update record by hand and serve a signed build of about 3 MiB,
 * varying the served bytes, the signature, its trusted comment, the size limit or the running
 * version.
 */
#include "update/update_check.hpp"
#include "update/verified_download.hpp"

#include "minisign_key.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"
#include "unused_port.hpp"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <numeric>
#include <vector>

namespace tintorel::update {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using testing::MinisignKey;
using testing::Route;

// A release server over HTTPS with a test CA that only these tests trust, and the
// release key that signs its builds.
class ReleaseServer : public ::testing::Test {
 protected:
  // The default signature is a dummy: the check hands the signature on without verifying it, so
  // only tests that look at the field or download a build need a particular one.
  std::string manifest(const std::string& version, const std::string& url, const std::string& signature = "sig") {
    return boost::json::serialize(boost::json::object{
        {"version", version},
        {"notes", "What changed."},
        {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}},
    });
  }

  // The result has three outcomes: an error, a success holding an empty optional when there is
  // nothing newer, and a success holding the update. Tests therefore look at the outer result
  // before they dereference the optional.
  Result<std::optional<AvailableUpdate>> check(std::vector<std::string> endpoints, std::string current = "0.1.0") {
    return testing::run_task(runtime, check_for_update(runtime, std::move(endpoints), std::move(current),
                                                       "linux-x86_64"));
  }

  // Members are built top to bottom and destroyed in reverse, and the order matters. The
  // certificates and the signer need the folder, the trust variables name the CA file just made,
  // and the runtime comes last so that it is gone before the server stops and the environment is
  // put back.
  testing::TempDir folder;
  testing::TestCertificates certificates = testing::TestCertificates::make(folder.path());
  testing::ScopedEnv trust{{{"CURL_CA_BUNDLE", certificates.ca_file.string()}, {"SSL_CERT_FILE", std::nullopt}}};
  testing::ScriptedServer server{certificates};
  MinisignKey signer{folder.path()};
  MinisignPublicKey key = read_minisign_public_key(signer.configured()).value();
  Runtime runtime;
};

class UpdateCheck : public ReleaseServer {};

TEST_F(UpdateCheck, TheNextEndpointIsAskedWhenOneGivesNoManifest) {
  server.route("/latest.json", Route{.body = manifest("0.2.0", "https://example.org/tintorel")});
  // The closing brace is missing, so the server answers with success but the body does not parse.
  server.route("/broken.json", Route{.body = R"({"version": "0.2.0")"});
  // One byte over the limit, the smallest body that has to be refused for its size.
  server.route("/huge.json", Route{.body = std::string(max_manifest_bytes + 1, ' ')});
  server.route("/error.json", Route{.status = 500, .body = "{}"});
  const struct {
    std::string first;
    std::string reason;
  } failing[] = {
      {fmt::format("https://127.0.0.1:{}/latest.json", testing::unused_port()), "127.0.0.1"},
      {server.url("/missing.json"), "answered 404 Not Found"},
      {server.url("/error.json"), "answered 500 Internal Server Error"},
      {server.url("/broken.json"), "the release manifest is not valid JSON"},
      {server.url("/huge.json"), "the release manifest is larger than 1024 KiB"},
  };
  for (const auto& c : failing) {
    // The server's counter runs on across the rows, so each row compares with the count before its
    // own check.
    const int asked_before = server.requests("/latest.json");
    const auto update = check({c.first, server.url("/latest.json")});
    // The streamed error() is evaluated only when the assertion fails, so it is not called on a
    // successful result.
    ASSERT_TRUE(update) << c.first << ": " << update.error();
    ASSERT_TRUE(*update) << c.first;
    EXPECT_EQ((*update)->latest, "0.2.0");
    EXPECT_EQ(server.requests("/latest.json"), asked_before + 1) << c.first;

    // Asked alone, the same endpoint has no successor to hide its failure, so the error must name
    // the endpoint and its reason.
    const auto alone = check({c.first});
    ASSERT_FALSE(alone) << c.first;
    EXPECT_THAT(alone.error(), AllOf(HasSubstr("no update endpoint gave a release manifest: " + c.first),
                                     HasSubstr(c.reason)));
  }
}

TEST_F(UpdateCheck, ANewerReleaseIsAnUpdateWithItsBuildForThisPlatform) {
  // The manifest is reachable only through the redirect, so the request count on its target
  // further down shows that the check followed it.
  server.redirect("/application/release/latest.json", "/releases/0.2.0.json");
  server.route("/releases/0.2.0.json", Route{.body = manifest("0.2.0", "https://example.org/tintorel-0.2.0", "SIG")});
  // No route is set for the backup. Its count must stay at zero, because the first endpoint that
  // gives a manifest ends the search.
  const std::string backup = server.url("/backup.json");

  const auto update = check({server.url("/application/release/latest.json"), backup}, "0.1.10");
  ASSERT_TRUE(update) << update.error();
  ASSERT_TRUE(*update);
  EXPECT_EQ((*update)->current, "0.1.10");
  EXPECT_EQ((*update)->latest, "0.2.0");
  EXPECT_EQ((*update)->target, "linux-x86_64");
  EXPECT_EQ((*update)->url, "https://example.org/tintorel-0.2.0");
  EXPECT_EQ((*update)->notes, "What changed.");
  EXPECT_EQ((*update)->signature, "SIG");
  EXPECT_EQ(server.requests("/releases/0.2.0.json"), 1);
  EXPECT_EQ(server.requests("/backup.json"), 0);
}

TEST_F(UpdateCheck, AReleaseNotNewerIsNoUpdate) {
  // Against a running 0.2.0 these are the same version, an older one, a pre-release, which
  // semantic versioning orders before its release, and the same version again, since build
  // metadata does not count in the ordering and the leading v is tolerated.
  for (const std::string released : {"0.2.0", "0.1.9", "0.2.0-rc.1", "v0.2.0+build.9"}) {
    server.route("/latest.json", Route{.body = manifest(released, "https://example.org/tintorel")});
    const auto update = check({server.url("/latest.json"), server.url("/backup.json")}, "0.2.0");
    ASSERT_TRUE(update) << released << ": " << update.error();
    EXPECT_FALSE(*update) << released;
  }
  // A manifest that offers nothing newer is still an answer, so the next endpoint is not tried.
  EXPECT_EQ(server.requests("/backup.json"), 0);
}

TEST_F(UpdateCheck, ErrorsSayWhatStandsInTheWay) {
  // Release 0.3.0 is newer than 0.1.0, so in the second row only the missing Linux build stands in
  // the way. The third row uses the same manifest but expects the version error, so an unreadable
  // running version is reported ahead of a missing build.
  const std::string windows_only = R"({"version": "0.3.0", "platforms": {
      "windows-x86_64": {"url": "https://example.org/tintorel.exe", "signature": "s"}}})";
  server.route("/windows-only.json", Route{.body = windows_only});
  const struct {
    std::vector<std::string> endpoints;
    std::string current;
    std::string error;
  } cases[] = {
      {{}, "0.1.0", "no update endpoint is configured"},
      {{server.url("/windows-only.json")}, "0.1.0", "release 0.3.0 has no build for linux-x86_64"},
      {{server.url("/windows-only.json")}, "dev", "the running version \"dev\" is not a semantic version"},
  };
  for (const auto& c : cases) {
    const auto update = check(c.endpoints, c.current);
    ASSERT_FALSE(update) << c.error;
    // The whole text is compared: these errors come without the prefix about endpoints that gave
    // no manifest.
    EXPECT_EQ(update.error(), c.error);
  }
}

// What the callbacks of one download saw.
struct Reports {
  // Both callbacks hold this while they write. The tests and received() read without it, so they
  // may do so only after download() has returned.
  std::mutex mutex;
  std::vector<std::uint64_t> chunks;
  std::vector<std::optional<std::uint64_t>> totals;
  std::vector<std::uint64_t> finished;
  // The number of chunks seen when the end was reported. If it equals the final size of chunks, no
  // chunk came after the end.
  std::size_t chunks_before_finish = 0;

  // The callbacks capture this object's address, so it has to stay alive and in place until the
  // download is over.
  DownloadCallbacks callbacks() {
    return {.on_chunk =
                [this](std::uint64_t bytes, std::optional<std::uint64_t> total) {
                  std::lock_guard lock(mutex);
                  chunks.push_back(bytes);
                  totals.push_back(total);
                },
            .on_finished =
                [this](std::uint64_t bytes) {
                  std::lock_guard lock(mutex);
                  finished.push_back(bytes);
                  chunks_before_finish = chunks.size();
                }};
  }
  // The 64-bit start value sets the type of the sum; a plain 0 would add up in int.
  std::uint64_t received() const { return std::accumulate(chunks.begin(), chunks.end(), std::uint64_t{0}); }
};

class VerifiedDownload : public ReleaseServer {
 protected:
  // Release and target are fixed here, so a signature passes only if its trusted comment reads
  // "tintorel 0.2.0 linux-x86_64". The arguments vary what is fetched, how it is signed, how large
  // it may be and which version is said to be running.
  Result<std::string> download(const std::string& target, const std::string& signature, Reports& reports,
                               std::uint64_t limit = max_update_bytes, const std::string& current = "0.1.0") {
    const AvailableUpdate update{.current = current,
                                 .latest = "0.2.0",
                                 .target = "linux-x86_64",
                                 .url = server.url(target),
                                 .notes = std::nullopt,
                                 .signature = signature};
    return testing::run_task(runtime, download_verified(runtime, update, key, reports.callbacks(), limit));
  }

  // 3 + 3145728 + 3 = 3145734 bytes, well over the 1 MiB limit used below. It must stay declared
  // before the signature, whose initializer signs it.
  const std::string build = "ELF" + std::string(3 << 20, 'b') + "end";
  const std::string signature = signer.sign(build, "tintorel 0.2.0 linux-x86_64");
};

TEST_F(VerifiedDownload, ReportsEveryChunkThenTheEndAndGivesTheVerifiedBytes) {
  server.route("/announced", Route{.body = build});
  server.route("/unannounced", Route{.body = build, .omit_length = true});
  // A redirect with a body of its own: only the build's bytes count.
  server.route("/download",
               Route{.status = 302, .headers = {{"Location", "/announced"}}, .body = std::string(5000, 'r')});
  const struct {
    std::string target;
    std::optional<std::uint64_t> total;
  } cases[] = {{"/announced", build.size()}, {"/unannounced", std::nullopt}, {"/download", build.size()}};
  for (const auto& c : cases) {
    Reports reports;
    const auto bytes = download(c.target, signature, reports);
    ASSERT_TRUE(bytes) << c.target << ": " << bytes.error();
    // Comparing inside EXPECT_TRUE keeps two 3 MiB strings out of the failure message.
    EXPECT_TRUE(*bytes == build) << c.target;
    EXPECT_EQ(reports.received(), build.size()) << c.target;
    // Without an announced length the total stays empty in every report. Each also accepts an
    // empty list, but the byte sum above rules that out.
    EXPECT_THAT(reports.totals, ::testing::Each(c.total)) << c.target;
    EXPECT_EQ(reports.finished, std::vector<std::uint64_t>{build.size()}) << c.target;
    EXPECT_EQ(reports.chunks_before_finish, reports.chunks.size()) << c.target;
  }
}

TEST_F(VerifiedDownload, ADownloadCutShortOverTheLimitOrRefusedGivesNothing) {
  // Sends 1048576 of the 3145734 announced bytes, so the connection ends with 2097158 still owed.
  server.route("/cut", Route{.body = build.substr(0, 1 << 20), .announced_length = build.size()});
  server.route("/announced", Route{.body = build});
  server.route("/unannounced", Route{.body = build, .omit_length = true});
  const struct {
    std::string target;
    // The limit is tried with and without an announced length, so it has to hold even where only
    // the arriving bytes can be counted.
    std::uint64_t limit;
    std::string error;
  } cases[] = {
      {"/cut", max_update_bytes, "the update download from " + server.url("/cut") + " was cut short: "},
      {"/announced", 1 << 20, "the update at " + server.url("/announced") + " is larger than the 1 MiB limit"},
      {"/unannounced", 1000, "the update at " + server.url("/unannounced") + " is larger than the 1000 bytes limit"},
      {"/gone", max_update_bytes,
       "the update download from " + server.url("/gone") + " failed: the server answered 404 Not Found"},
  };
  for (const auto& c : cases) {
    Reports reports;
    const auto bytes = download(c.target, signature, reports, c.limit);
    ASSERT_FALSE(bytes) << c.target;
    EXPECT_THAT(bytes.error(), ::testing::StartsWith(c.error));
    // The end is reported only for a complete body, so a caller never sees a finish for a download
    // that failed this way.
    EXPECT_TRUE(reports.finished.empty()) << c.target;
  }
}

TEST_F(VerifiedDownload, ABuildWhoseSignatureDoesNotVerifyIsRefusedAfterItsDownload) {
  const MinisignKey stranger(folder.path(), "stranger");
  std::string altered = build;
  // One byte changes and the length does not, so the size expected at the end is the same for all
  // rows.
  altered[1000] = 'X';
  server.route("/build", Route{.body = build});
  server.route("/altered", Route{.body = altered});
  const struct {
    std::string target;
    std::string signature;
    std::string error;
  } cases[] = {
      {"/build", stranger.sign(build), "the update's signature was made with another key"},
      {"/altered", signature, "the update's signature does not match its contents"},
      {"/build", "not a signature", "the signature is malformed: "},
  };
  for (const auto& c : cases) {
    Reports reports;
    const auto bytes = download(c.target, c.signature, reports);
    ASSERT_FALSE(bytes) << c.error;
    EXPECT_THAT(bytes.error(), ::testing::StartsWith(c.error));
    // The finish report means that the bytes have arrived, not that they are accepted:
    // verification comes afterwards and can still refuse them.
    EXPECT_EQ(reports.finished, std::vector<std::uint64_t>{build.size()}) << c.error;
  }
}

// The manifest's version and target are not signed; the trusted comment is, and it
// must name exactly the release the manifest offers.
TEST_F(VerifiedDownload, ABuildSignedAsAnotherReleaseOrTargetIsRefused) {
  server.route("/build", Route{.body = build});
  // All four are signed with the right key over the right bytes, so only the comment can fail.
  // They hold an older version, another target, a trailing space, which shows that the comparison
  // is exact, and text of another form.
  for (const std::string comment : {"tintorel 0.0.1 linux-x86_64", "tintorel 0.2.0 windows-x86_64",
                                    "tintorel 0.2.0 linux-x86_64 ", "tintorel release"}) {
    Reports reports;
    const auto bytes = download("/build", signer.sign(build, comment), reports);
    ASSERT_FALSE(bytes) << comment;
    EXPECT_EQ(bytes.error(), "the update is signed as \"" + comment +
                                 "\" but the release manifest offers \"tintorel 0.2.0 linux-x86_64\"");
  }
}

TEST_F(VerifiedDownload, AVerifiedReleaseNotNewerThanTheRunningVersionIsRefused) {
  server.route("/build", Route{.body = build});
  // The equal and the older case: the signature and its comment are good, yet the download
  // compares the versions itself and does not rely on an earlier check.
  for (const std::string running : {"0.2.0", "0.3.0"}) {
    Reports reports;
    const auto bytes = download("/build", signature, reports, max_update_bytes, running);
    ASSERT_FALSE(bytes) << running;
    EXPECT_EQ(bytes.error(), "release 0.2.0 is not newer than the running version " + running);
  }
  Reports reports;
  // The same build passes when a pre-release is running, since 0.2.0 comes after 0.2.0-rc.1.
  const auto newer = download("/build", signature, reports, max_update_bytes, "0.2.0-rc.1");
  EXPECT_TRUE(newer) << newer.error();
}

}  // namespace
}  // namespace tintorel::update
