// The real window under Xvfb, driven through WebKitWebDriver: one start of the tests'
// build of the program serves every check, and the last one closes the window.

#include "cdp/target_list.hpp"

#include "codex_standin.hpp"
#include "counting_server.hpp"
#include "eventually.hpp"
#include "process.hpp"
#include "run_task.hpp"
#include "temp_dir.hpp"
#include "theme_fixture.hpp"
#include "tintorel_binary.hpp"
#include "web_driver.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using tintorel::testing::eventually;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The PNG file of a WebDriver screenshot (Base64 text), with up to two bytes of
// padding after it.
std::string png_of(const boost::json::value& screenshot) {
  const std::string base64(screenshot.as_string());
  std::string png(base64.size(), '\0');
  EVP_DecodeBlock(reinterpret_cast<unsigned char*>(png.data()), reinterpret_cast<const unsigned char*>(base64.data()),
                  static_cast<int>(base64.size()));
  return png;
}

// The colour of one pixel of a PNG file.
Rgb pixel(const std::string& png, int x, int y) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {-1, -1, -1};
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
  return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

TEST(WindowlessStart, SaysInOneLineThatThereIsNoDisplayAndExitsOne) {
  testing::TempDir home;
  const testing::TintorelBinary tintorel(home);
  const auto run = tintorel.run({}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "tintorel: cannot open a display for the window; the command line works without one (see 'tintorel "
            "--help').\n");
}

// The window's libraries are loaded when the window opens, never by the command line:
// with a WebKitGTK that cannot load, the command line works and the window says why.
TEST(WindowlessStart, WithoutTheWindowsLibrariesTheCommandLineWorksAndTheWindowSaysWhy) {
  testing::TempDir home;
  const testing::TintorelBinary tintorel(home);
  const auto libraries = home.path() / "libraries";
  std::filesystem::create_directories(libraries);
  testing::write_file(libraries / "libwebkitgtk-6.0.so.4", "not a library\n");
  const std::map<std::string, std::string> broken{{"LD_LIBRARY_PATH", libraries.string()}};

  const auto version = tintorel.run({"--version"}, broken);
  EXPECT_EQ(version.exit_code, 0) << version.err;
  EXPECT_EQ(version.out, "tintorel " TINTOREL_VERSION "\n");

  const auto window = tintorel.run({}, broken);
  EXPECT_EQ(window.exit_code, 1);
  EXPECT_THAT(window.err, StartsWith("tintorel: cannot load the window's libraries (GTK 4 and WebKitGTK 6.0): "));
  EXPECT_THAT(window.err, HasSubstr("libwebkitgtk-6.0.so.4"));
  EXPECT_THAT(window.err, EndsWith("; the command line works without them (see 'tintorel --help').\n"));
}

class Window : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new testing::TempDir;
    const auto& home = home_->path();
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    ::setenv("TINTOREL_TEST_OPENED_LINKS", (home / "opened-links").c_str(), 1);
    ::unsetenv("TINTOREL_LOG");
    // The driver starts this script, which keeps the program's exit status.
    testing::write_file(home / "program.sh", "#!/bin/sh\n\"" + std::string(TINTOREL_WINDOW_TEST_BINARY) +
                                                 "\"\necho $? > \"" + (home / "exit-status").string() + "\"\n");
    std::filesystem::permissions(home / "program.sh", std::filesystem::perms::owner_all);
    driver_ = new testing::WebDriver((home / "program.sh").string(), {}, home / "driver.log");
  }
  static void TearDownTestSuite() {
    delete driver_;
    delete home_;
  }

  static std::string log() { return testing::read_file(home_->path() / "driver.log"); }

  // The settled outcome of invoke(name, args) in the page: {"value": ...} or {"error": ...}.
  static boost::json::value invoke(const std::string& name, const std::string& arguments) {
    return driver_->run("return __TINTOREL_BRIDGE__.invoke('" + name + "', " + arguments +
                        ").then((value) => ({value}), (error) => ({error}));");
  }

  static testing::TempDir* home_;
  static testing::WebDriver* driver_;
};

testing::TempDir* Window::home_ = nullptr;
testing::WebDriver* Window::driver_ = nullptr;

TEST_F(Window, OpensTitledTintorelAt1180By760) {
  // The X server's own account of its windows.
  const auto tree = testing::run_process({"/usr/bin/xwininfo", "-root", "-tree"});
  const std::size_t titled = tree.out.find("\"Tintorel\": (");
  ASSERT_NE(titled, std::string::npos) << tree.out << tree.err;
  const std::string line = tree.out.substr(titled, tree.out.find('\n', titled) - titled);
  EXPECT_NE(line.find(")  1180x760+"), std::string::npos) << line;
  const auto rect = driver_->get("/window/rect");
  EXPECT_EQ(rect.at("width"), 1180) << rect;
  EXPECT_EQ(rect.at("height"), 760) << rect;
}

TEST_F(Window, ShowsThePageFromItsOwnScheme) {
  EXPECT_EQ(driver_->get("/url"), "tintorel://app/index.html");
  EXPECT_EQ(driver_->get("/title"), "Window test page");
  // The stylesheet and the module script came from the scheme too.
  EXPECT_EQ(driver_->run("return getComputedStyle(document.querySelector('h1')).color;"), "rgb(1, 2, 3)");
  EXPECT_EQ(driver_->run("await window.listening; return window.logRecords !== undefined;"), true) << log();
}

TEST_F(Window, InvokeAnswersWithTheCommandsValueOrItsErrorText) {
  EXPECT_EQ(invoke("get_cdp_port", "{}"), (boost::json::value{{"value", 9335}})) << log();

  // The page sees the same text as the command line.
  const auto cli = testing::run_process({TINTOREL_BINARY, "invoke", "no_such_command", "{}"},
                                        {{"XDG_CONFIG_HOME", (home_->path() / "config").string()}});
  std::string refusal = cli.err;
  while (!refusal.empty() && refusal.back() == '\n') refusal.pop_back();
  refusal.erase(0, refusal.rfind('\n') + 1);  // the last line; log records come before it
  ASSERT_FALSE(refusal.empty());
  EXPECT_EQ(invoke("no_such_command", "{}"), (boost::json::value{{"error", refusal}}));
  EXPECT_EQ(invoke("set_cdp_port", "{port: 80}"),
            (boost::json::value{{"error", "invalid port 80 (use 1024\u201365535)"}}));
}

TEST_F(Window, OnlyTheMainFrameOfOurPageReachesTheBridge) {
  // A frame, even of our own page, gets no bridge, and no world of the page's code
  // holds the message handler.
  const auto reach = driver_->run(
      "const frame = document.createElement('iframe');"
      "const loaded = new Promise((done) => { frame.onload = done; });"
      "frame.src = 'index.html';"
      "document.body.append(frame);"
      "await loaded;"
      "const inside = frame.contentWindow;"
      "const seen = [inside.location.href, typeof inside.__TINTOREL_BRIDGE__,"
      "  typeof inside.webkit?.messageHandlers?.tintorel, typeof window.webkit?.messageHandlers?.tintorel];"
      "frame.remove();"
      "return seen;");
  EXPECT_EQ(reach, (boost::json::array{"tintorel://app/index.html", "undefined", "undefined", "undefined"}));
}

TEST_F(Window, SettlesCallsInFlightTogether) {
  const auto both = driver_->run(
      "const [port, status] = await Promise.all([__TINTOREL_BRIDGE__.invoke('get_cdp_port', {}),"
      " __TINTOREL_BRIDGE__.invoke('cdp_status', {})]);"
      "return [port, typeof status.connected];");
  EXPECT_EQ(both, (boost::json::array{9335, "boolean"}));
}

TEST_F(Window, BlocksRequestsToOutsideAddresses) {
  testing::CountingServer server;
  const std::string address = "http://" + server.host() + "/from-the-page";
  const auto outcome = driver_->run("try { await fetch('" + address + "'); return 'fetched'; }"
                                    " catch (error) { return window.policyViolations; }");
  EXPECT_EQ(outcome, (boost::json::array{address}));
  EXPECT_TRUE(server.received().empty());
}

TEST_F(Window, RefusesNavigationAwayAndHandsBlankLinksToTheOpener) {
  testing::CountingServer server;
  const std::string address = "https://" + server.host() + "/navigation";
  driver_->run("location.href = '" + address + "';");
  // The window's refusal comes back to the page as a log record.
  const std::string refusal = "refused the page's navigation to " + address;
  const auto record = driver_->run(
      "await window.listening;"
      "while (!window.logRecords.some((r) => r.message.includes(\"" + refusal + "\")))"
      "  await new Promise((wake) => setTimeout(wake, 50));"
      "return window.logRecords.find((r) => r.message.includes(\"" + refusal + "\"));");
  EXPECT_EQ(record.at("target"), "tintorel_app_lib") << record;
  EXPECT_EQ(record.at("level"), "info") << record;
  EXPECT_EQ(driver_->get("/url"), "tintorel://app/index.html");
  EXPECT_TRUE(server.received().empty());

  // WebKitGTK's driver cannot click ("unsupported operation"): the page clicks.
  driver_->run("document.querySelector('#inside-only').click(); document.querySelector('#outside').click();");
  const auto opened = home_->path() / "opened-links";
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(opened); })) << log();
  // The file: link clicked first was dropped; only the https one reached the opener.
  EXPECT_EQ(testing::read_file(opened), "https://example.com/from-the-page\n");
  EXPECT_EQ(driver_->get("/url"), "tintorel://app/index.html");
}

TEST_F(Window, PaintsTheAppearanceTheCommandAsksFor) {
  const auto shot = std::filesystem::path(TINTOREL_WINDOW_TEST_BINARY).parent_path() / "window-screenshot.png";
  struct {
    bool dark;
    Rgb colour;
  } cases[] = {{true, {28, 33, 32}}, {false, {248, 250, 246}}};
  for (const auto& appearance : cases) {
    EXPECT_EQ(invoke("set_window_appearance", appearance.dark ? "{dark: true}" : "{dark: false}"),
              (boost::json::value{{"value", nullptr}}));
    // Painting reaches the window on its own thread, a moment after the answer.
    std::string png;
    std::optional<Rgb> seen;
    EXPECT_TRUE(eventually([&] {
      png = png_of(driver_->get("/screenshot"));
      seen = pixel(png, 1100, 700);
      return *seen == appearance.colour;
    })) << "dark: " << appearance.dark << ", saw " << seen->red << "," << seen->green << "," << seen->blue;
    // For people to look at: the page as the window last showed it.
    std::ofstream(shot, std::ios::binary) << png;
  }
}

// A 1 x 1 GIF.
const std::string tiny_gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                           "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                           43);

TEST_F(Window, ShowsPicturesItServesByAddressAndNothingElseOfTheDisk) {
  const auto local = home_->path() / "data/com.tintorel.mivo";
  const std::string digest(64, 'a');
  testing::write_file(local / "cache/preview-images" / digest, tiny_gif);
  // A library theme whose picture is too large for the listing to carry.
  const std::string large = tiny_gif + std::string(600 * 1024, '\0');
  std::string base64(4 * ((large.size() + 2) / 3) + 1, '\0');
  base64.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                                         reinterpret_cast<const unsigned char*>(large.data()),
                                                         static_cast<int>(large.size()))));
  testing::write_file(local / "themes/big-1.tintorel",
                      R"({"format":"tintorel","schemaVersion":1,"theme":{"id":"big","displayName":"Big","version":1},)"
                      R"("targets":{"codex":{"css":"body{color:#123}"}},)"
                      R"("assets":{"images":{"hero":{"filename":"h.gif","base64":")" + base64 + R"("}}}})");
  testing::write_file(local / "cache/secret.txt", "secret");

  const auto listed = driver_->run(
      "const rows = await __TINTOREL_BRIDGE__.invoke('retrieve_local_theme_list', {});"
      "return rows.find((row) => row.id === 'big')?.previewImg ?? null;");
  EXPECT_EQ(listed, "tintorel://app/pictures/theme/big") << log();

  const auto shown = driver_->run(
      "const show = (address) => new Promise((done) => { const img = new Image();"
      "  img.onload = () => done([img.naturalWidth, img.naturalHeight]); img.onerror = () => done('failed');"
      "  img.src = address; });"
      "const typeOf = (address) => fetch(address).then((r) => [r.status, r.headers.get('content-type')],"
      "  () => 'refused');"
      "return [await show('tintorel://app/pictures/cache/" + digest + "'),"
      "  await show('tintorel://app/pictures/theme/big'),"
      "  await typeOf('tintorel://app/pictures/cache/" + digest + "'),"
      "  await typeOf('tintorel://app/pictures/theme/big'),"
      "  await typeOf('tintorel://app/pictures/cache/..%2Fsecret.txt'),"
      "  await typeOf('tintorel://app/pictures/cache/../../cache/secret.txt'),"
      "  await typeOf('tintorel://app/pictures/theme/..%2F..%2Fcache%2Fsecret.txt'),"
      "  await typeOf('tintorel://app/pictures/theme/absent')];");
  EXPECT_EQ(shown, (boost::json::array{boost::json::array{1, 1}, boost::json::array{1, 1},
                                        boost::json::array{200, "image/gif"}, boost::json::array{200, "image/gif"},
                                        "refused", "refused", "refused", "refused"}))
      << log();
}

// Last: it ends the program, and with it a theme being tried in Codex's pages.
TEST_F(Window, ClosingTheWindowEndsTheProgramWithStatusZero) {
  testing::CodexStandin standin;
  Runtime runtime;
  const auto targets = testing::run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
  ASSERT_TRUE(targets) << targets.error();
  const std::string port = std::to_string(standin.port());
  EXPECT_EQ(invoke("set_cdp_port", "{port: " + port + "}"), (boost::json::value{{"value", standin.port()}})) << log();
  EXPECT_EQ(invoke("try_theme", "{theme_id: 'midnight-ink'}"), boost::json::parse(R"({"value":{"seconds":60}})"))
      << log();
  testing::PageProbe page(runtime, targets->front());
  EXPECT_NE(page.eval(testing::theme_traces_js), boost::json::array());

  driver_->remove("/window");
  const auto status = home_->path() / "exit-status";
  // A sanitizer build searches its whole heap for leaks as it ends, which on a loaded
  // machine has taken longer than most waits here.
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(status) && !testing::read_file(status).empty(); },
                         std::chrono::seconds(90)))
      << log();
  EXPECT_EQ(testing::read_file(status), "0\n") << log();
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
  page.reload();
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
}

}  // namespace
}  // namespace tintorel
