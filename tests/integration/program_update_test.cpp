// The program updating itself end to end: a release made by scripts/release.sh, served
// by a local HTTPS server, installed by `tintorel update` run from a portable copy of
// the built program. Only a build made for the tests lets the environment name the
// update server and key.

#include "minisign_key.hpp"
#include "process.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"
#include "tintorel_binary.hpp"
#include "unused_port.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <unistd.h>

#include <filesystem>
#include <regex>

namespace tintorel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* manifest_path = "/application/release/latest.json";
// publish serves every artifact under this one name, so a release of another version needs a route
// of its own, as the 0.0.1 test sets up.
constexpr const char* artifact_name = "tintorel-9.9.9-linux-x86_64";

// The release's program: a script that tells its version, padded to 3 MiB so that the
// download arrives in many chunks.
std::string new_program() {
  // The script ignores its arguments, so running it with --version prints the version line. The
  // exit ends the shell before it reads through the padding.
  std::string program = "#!/bin/sh\necho 'tintorel 9.9.9'\nexit 0\n";
  while (program.size() < 3 * 1024 * 1024) program += "# padding of the release build under test ..........\n";
  return program;
}

// The three files scripts/release.sh writes.
struct Release {
  // Carries the signature text as well, trusted comment included, which is why the tests serve no
  // separate .minisig file.
  std::string manifest;
  std::string artifact;
};

// Updates a private copy of the built program, since an update replaces the very file it was run
// from. Each test signs releases with keys made in its own folder, serves them from its own HTTPS
// server and compares the copy with the bytes saved in SetUp.
class ProgramUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef TINTOREL_UPDATE_TEST_OVERRIDES
    // GTEST_SKIP returns from SetUp and the test body is not run, so nothing below relies on a
    // program that wouldn't listen to the environment.
    GTEST_SKIP() << "this build ignores TINTOREL_UPDATE_*; configure with -DTINTOREL_UPDATE_TEST_OVERRIDES=ON";
#endif
    fs::create_directory(folder / "portable");
    fs::copy_file(TINTOREL_BINARY, program);
    original = read_file(program);
  }

  // scripts/release.sh packages `artifact` as version `version`, signed with `key`.
  Release release(const std::string& version, const std::string& artifact, const MinisignKey& key,
                  const std::string& notes) {
    // The counter keeps releases of the same version apart: two calls for 9.9.9 write to
    // release-9.9.9-1 and release-9.9.9-2.
    const fs::path out = folder / ("release-" + version + "-" + std::to_string(++releases));
    write_file(folder / "artifact", artifact);
    const auto made = run_process({"/bin/bash", TINTOREL_SOURCE_DIR "/scripts/release.sh", "--binary",
                                   (folder / "artifact").string(), "--windows-binary", TINTOREL_WINDOWS_STAND_IN,
                                   "--windows-themes", TINTOREL_BUILD_DIR "/app/themes", "--version", version,
                                   "--notes", notes, "--secret-key", key.secret_file().string(), "--base-url",
                                   server.url("/download"), "--out", out.string()});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_EQ(made.exit_code, 0) << made.err;
    const std::string name = "tintorel-" + version + "-linux-x86_64";
    EXPECT_TRUE(fs::exists(out / (name + ".minisig")));
    return {read_file(out / "latest.json"), read_file(out / name)};
  }

  void publish(const Release& published) {
    server.route(manifest_path, {.headers = {{"Content-Type", "application/json"}}, .body = published.manifest});
    server.route(std::string("/download/") + artifact_name, {.body = published.artifact});
  }

  ProcessResult update(const std::vector<std::string>& arguments, const std::string& endpoints) {
    // Runs the portable copy, not the built program. The CA bundle makes it accept the local
    // server's certificate, and the public key is the trusted one, so a release signed with any
    // other key has to fail.
    return TintorelBinary(home, program)
        .run(arguments, {{"TINTOREL_UPDATE_ENDPOINTS", endpoints},
                         {"TINTOREL_UPDATE_PUBLIC_KEY", trusted.configured()},
                         {"CURL_CA_BUNDLE", certificates.ca_file.string()}});
  }
  ProcessResult update(const std::vector<std::string>& arguments) {
    return update(arguments, server.url(manifest_path));
  }

  // Keep folder first and certificates before server: the program path, certificates and key are
  // made inside the folder, and the server is constructed from the certificates.
  TempDir folder;
  TempDir home;
  fs::path program = folder / "portable/tintorel";
  std::string original;
  TestCertificates certificates = TestCertificates::make(folder.path());
  ScriptedServer server{certificates};
  MinisignKey trusted{folder.path(), "trusted"};
  int releases = 0;
};

// The log records of a run, without their time stamps: "info tintorel_app_lib: …".
std::vector<std::string> updater_lines(const std::string& output) {
  // The first field is matched but not captured, which drops the time stamp; the level and the
  // message are joined again with one space. Lines from other parts of the program don't match.
  static const std::regex stamp(R"(^\S+ (\S+) (tintorel_app_lib: updater: .*)$)");
  std::vector<std::string> lines;
  std::istringstream stream(output);
  bool in_notes = false;
  for (std::string line; std::getline(stream, line);) {
    std::smatch match;
    if (std::regex_match(line, match, stamp)) {
      lines.push_back(match[1].str() + " " + match[2].str());
      // Release notes may span several lines, and the further ones carry no stamp of their own.
      // They are added to this record until the next updater record begins.
      in_notes = lines.back().ends_with("release notes:");
    } else if (in_notes) {
      lines.back() += "\n" + line;
    }
  }
  return lines;
}

TEST_F(ProgramUpdate, InstallsANewerReleaseWithItsTrailOfLogLines) {
  const std::string artifact = new_program();
  // The spaces and line breaks around the notes are there to be trimmed; the log line checked
  // below begins and ends with the text itself.
  publish(release("9.9.9", artifact, trusted, "  Faster themes.\nFewer restarts.\n  "));

  const auto run = update({"update"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "The update is installed; the new version runs from the next start.\n");
  EXPECT_EQ(read_file(program), artifact);
  // Runs the replaced file, which shows that it is executable and not merely equal in content.
  EXPECT_EQ(run_process({program.string(), "--version"}).out, "tintorel 9.9.9\n");

  const std::string size = std::to_string(artifact.size());
  const auto lines = updater_lines(run.err);
  // Three opening records, at least one of progress and two closing ones make six; checked first
  // because the lines below index into the vector.
  ASSERT_GE(lines.size(), 6u) << run.err;
  EXPECT_EQ(lines[0], "info tintorel_app_lib: updater: checking for updates…");
  EXPECT_EQ(lines[1], "info tintorel_app_lib: updater: update available current=0.1.3 latest=9.9.9 "
                      "target=linux-x86_64 url=" + server.url(std::string("/download/") + artifact_name));
  EXPECT_EQ(lines[2], "info tintorel_app_lib: updater: release notes:\nFaster themes.\nFewer restarts.");
  // Progress lines at least ten points apart, the last one at 100 %.
  static const std::regex progress(R"(info tintorel_app_lib: updater: download progress downloaded=(\d+) total=)" +
                                   size + R"( pct=(\d+))");
  int last_pct = 0;
  std::size_t line = 3;
  for (std::smatch match; line < lines.size() && std::regex_match(lines[line], match, progress); ++line) {
    const int pct = std::stoi(match[2].str());
    // The final 100 is exempt from the ten-point gap because the end may come sooner: after 95, a
    // line at 100 is still allowed.
    EXPECT_TRUE(pct == 100 || pct >= last_pct + 10) << lines[line];
    // The percentage is rounded down by integer division, so a third of the download counts as 33.
    EXPECT_EQ(std::stoull(match[1].str()) * 100 / artifact.size(), static_cast<std::uint64_t>(pct)) << lines[line];
    last_pct = pct;
  }
  EXPECT_EQ(last_pct, 100) << run.err;
  // The loop stops at the first record that isn't progress, so exactly two records may follow: the
  // verification and the install.
  ASSERT_EQ(lines.size(), line + 2) << run.err;
  EXPECT_EQ(lines[line], "info tintorel_app_lib: updater: download finished, verifying signature… bytes=" + size);
  EXPECT_EQ(lines[line + 1],
            "info tintorel_app_lib: updater: install complete — restart the app to run the new version version=9.9.9");
}

TEST_F(ProgramUpdate, ChecksWithoutDownloadingAndTellsWhenUpToDate) {
  publish(release("9.9.9", new_program(), trusted, "Faster themes."));
  const auto offered = update({"update", "--check"});
  EXPECT_EQ(offered.exit_code, 0) << offered.err;
  EXPECT_EQ(offered.out, "Tintorel 9.9.9 is available (this is 0.1.3).\n\nFaster themes.\n");
  // No request for the artifact: a check gets the version and the notes from the manifest alone.
  EXPECT_EQ(server.requests(std::string("/download/") + artifact_name), 0);

  // The same version as the running one, and empty notes.
  const Release same = release("0.1.3", new_program(), trusted, "");
  // Routing the same path again takes the place of the 9.9.9 manifest published above.
  server.route(manifest_path, {.body = same.manifest});
  // Being up to date is no failure: both forms print the same sentence and exit with 0.
  for (const auto& arguments : {std::vector<std::string>{"update", "--check"}, std::vector<std::string>{"update"}}) {
    const auto run = update(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Tintorel 0.1.3 is up to date.\n");
  }
  EXPECT_EQ(server.requests(std::string("/download/") + artifact_name), 0);
  EXPECT_EQ(read_file(program), original);
}

TEST_F(ProgramUpdate, AReleaseWithoutNotesLogsNoNotesLine) {
  // Notes made only of white space count as none once trimmed.
  publish(release("9.9.9", new_program(), trusted, " \n "));
  const auto run = update({"update"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err.find("release notes"), std::string::npos) << run.err;
}

TEST_F(ProgramUpdate, AsksTheSecondEndpointWhenTheFirstIsDown) {
  const std::string artifact = new_program();
  publish(release("9.9.9", artifact, trusted, ""));
  // Nothing listens on this port, so the first endpoint fails at the connection and not with an
  // HTTP answer.
  const std::string down = "https://127.0.0.1:" + std::to_string(unused_port()) + manifest_path;
  // Endpoints are separated by a space and asked in order.
  const auto run = update({"update"}, down + " " + server.url(manifest_path));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file(program), artifact);
}

TEST_F(ProgramUpdate, NothingButAVerifiedReleaseReplacesTheProgram) {
  const std::string artifact = new_program();
  const MinisignKey stranger{folder.path(), "stranger"};
  // One properly signed release serves as the base for three of the cases, so each of them differs
  // from a valid one in a single respect.
  const Release good = release("9.9.9", artifact, trusted, "");
  std::string tampered = artifact;
  // Flips the lowest bit of the middle byte; the length stays the same, so only the content can
  // give it away.
  tampered[tampered.size() / 2] ^= 1;
  std::string forged_comment = good.manifest;
  // The text replaced is 31 characters long and so is its replacement. If the manifest lacked it,
  // find would return npos and replace would throw, so the case can't quietly test an unchanged
  // manifest.
  forged_comment.replace(forged_comment.find("trusted comment: tintorel 9.9.9"), 31, "trusted comment: tintorel 9.9.8");

  // Each body arrives whole; the signature refuses it.
  const struct {
    const char* name;
    Release published;
  } cases[] = {
      {"signed with another key", release("9.9.9", artifact, stranger, "")},
      {"a byte of the program changed", {good.manifest, tampered}},
      {"the trusted comment changed", {forged_comment, artifact}},
      {"the program cut short", {good.manifest, artifact.substr(0, artifact.size() / 2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    publish(c.published);
    const auto run = update({"update"});
    EXPECT_EQ(run.exit_code, 1);
    // Also what lets the cases share one program: each starts from the untouched original that the
    // one before left behind.
    EXPECT_EQ(read_file(program), original);
    const auto lines = updater_lines(run.err);
    ASSERT_GE(lines.size(), 2u) << run.err;
    // The record before the last shows that the run got as far as verifying, so the refusal is not
    // due to a failed download.
    EXPECT_TRUE(lines[lines.size() - 2].starts_with(
        "info tintorel_app_lib: updater: download finished, verifying signature… bytes="))
        << run.err;
    EXPECT_TRUE(lines.back().starts_with("error tintorel_app_lib: updater: download/install failed: ")) << run.err;
  }
}

TEST_F(ProgramUpdate, AnOlderReleaseOfferedAsANewerOneLeavesTheProgramAlone) {
  // A real old release, signature and all, under a manifest that claims a newer version.
  const Release old = release("0.0.1", new_program(), trusted, "");
  std::string claimed = old.manifest;
  // The quotes belong to the 7 characters searched for, so the match is a whole JSON value and not
  // the version inside a file name or address. The download address keeps pointing at 0.0.1, which
  // is why that path is routed below.
  claimed.replace(claimed.find("\"0.0.1\""), 7, "\"9.9.9\"");
  server.route(manifest_path, {.body = claimed});
  server.route("/download/tintorel-0.0.1-linux-x86_64", {.body = old.artifact});

  const auto run = update({"update"});
  EXPECT_EQ(run.exit_code, 1);
  // Compared inside EXPECT_TRUE so that a failure doesn't print megabytes of program.
  EXPECT_TRUE(read_file(program) == original) << "the program was replaced";
  // The old artifact was fetched once, so it is refused on what its signature says and not before
  // the download.
  EXPECT_EQ(server.requests("/download/tintorel-0.0.1-linux-x86_64"), 1);
  const auto lines = updater_lines(run.err);
  ASSERT_FALSE(lines.empty()) << run.err;
  EXPECT_EQ(lines.back(), "error tintorel_app_lib: updater: download/install failed: the update is signed as "
                          "\"tintorel 0.0.1 linux-x86_64\" but the release manifest offers \"tintorel 9.9.9 "
                          "linux-x86_64\"");
}

TEST_F(ProgramUpdate, ADownloadCutOffMidwayLeavesTheProgramAlone) {
  const std::string artifact = new_program();
  publish(release("9.9.9", artifact, trusted, ""));
  // Replaces the route set by publish: the head still announces the full size, but only a third of
  // the body follows. Unlike the shortened program in the signature test, this download is visibly
  // incomplete.
  server.route(std::string("/download/") + artifact_name,
               {.body = artifact.substr(0, artifact.size() / 3), .announced_length = artifact.size()});
  const auto run = update({"update"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(read_file(program), original);
  const auto lines = updater_lines(run.err);
  ASSERT_FALSE(lines.empty()) << run.err;
  EXPECT_TRUE(lines.back().starts_with("error tintorel_app_lib: updater: download/install failed: ")) << run.err;
  // An incomplete body must fail before verification starts.
  EXPECT_EQ(run.err.find("verifying signature"), std::string::npos) << run.err;
}

TEST_F(ProgramUpdate, AProgramTheUserMayNotReplaceAsksForNothing) {
  // Only root can switch to another user with setpriv, so an ordinary test run skips this case.
  if (::geteuid() != 0) GTEST_SKIP() << "running the program as another user needs root";
  publish(release("9.9.9", new_program(), trusted, ""));
  // Root's program in root's folders, run by nobody: as a package manager installs it.
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  const fs::path nobody_home = folder / "nobody";
  fs::create_directory(nobody_home);
  // The other user gets a home it can write to, so that a failure comes from the program's own
  // place and not from missing room for its data.
  fs::permissions(nobody_home, fs::perms::all);
  for (const std::string words : {"update", "update --check"}) {
    // Clearing the groups matters: root's supplementary groups would otherwise pass to the child
    // and might still give it access.
    std::vector<std::string> argv{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                  program.string(), "update"};
    if (words.ends_with("--check")) argv.emplace_back("--check");
    const auto run = run_process(argv, {{"HOME", nobody_home.string()},
                                  {"XDG_CONFIG_HOME", ""},
                                  {"XDG_DATA_HOME", ""},
                                  {"XDG_STATE_HOME", ""},
                                  {"TINTOREL_UPDATE_ENDPOINTS", server.url(manifest_path)},
                                  {"TINTOREL_UPDATE_PUBLIC_KEY", trusted.configured()},
                                  {"CURL_CA_BUNDLE", certificates.ca_file.string()}});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_NE(run.err.find("updates for this installation come from the system's package manager"), std::string::npos)
        << run.err;
  }
  // Not even the manifest was requested, so whether the program can be replaced is settled before
  // the network is used, for a plain check as well.
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(read_file(program), original);
}

}  // namespace
}  // namespace tintorel::testing
