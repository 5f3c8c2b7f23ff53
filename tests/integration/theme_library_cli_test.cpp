/*
 * Runs the built program's install, list, delete and invoke commands in a temporary home and
 * checks exit status, standard output, standard error and the files left on disk. The fixture
 * writes one built-in theme, forest, into a resource folder, and run() points the program there
 * through TINTOREL_RESOURCE_DIR. Themes that a test installs land in the program's own local data
 * folder, so a list joins both sources. The last test leaves the variable out and reads the themes
 * that come with the program.
 */
#include "package_builder.hpp"
#include "tintorel_binary.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;

// "id/source/version" of each listed row, in order.
std::vector<std::string> rows_of(const ProcessResult& result) {
  std::vector<std::string> rows;
  // parse throws on anything but JSON, so a table or empty output ends the test here instead of
  // passing as an empty list.
  const auto listed = boost::json::parse(result.out);
  for (const auto& row : listed.as_array()) {
    rows.push_back(fmt::format("{}/{}/{}", row.at("id").as_string().c_str(), row.at("source").as_string().c_str(),
                               row.at("version").as_int64()));
  }
  return rows;
}

class ThemeLibraryCliTest : public ::testing::Test {
 protected:
  // The body runs after the members below are initialised, so `resources` already has its path.
  ThemeLibraryCliTest() { write_file(resources / "themes/forest.tintorel", package_text("forest", 2, "Forest")); }

  ProcessResult run(const std::vector<std::string>& arguments) const {
    return tintorel.run(arguments, {{"TINTOREL_RESOURCE_DIR", resources.string()}});
  }

  // The order matters: the members below take their paths from `home`, and `user` also asks
  // `tintorel`, so both must be declared first.
  TempDir home;
  TintorelBinary tintorel{home};
  std::filesystem::path resources = home / "resources";
  std::filesystem::path user = tintorel.local_data() / "themes";
};

TEST_F(ThemeLibraryCliTest, InstallListAndDeleteThroughTheCommandLine) {
  // The installed name comes from the package's id and version, not from the file it was read
  // from: "Ocean Download.txt" with id ocean and version 3 becomes ocean-3.tintorel.
  write_file(home / "Ocean Download.txt", package_text("ocean", 3, "Ocean"));
  auto result = run({"install", (home / "Ocean Download.txt").string()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto row = boost::json::parse(result.out);
  EXPECT_EQ(row.at("location").as_string(), (user / "ocean-3.tintorel").string());
  EXPECT_EQ(row.at("source").as_string(), "installed");
  EXPECT_THAT(result.err, HasSubstr("installed theme id=ocean name=Ocean location=" + (user / "ocean-3.tintorel").string()));

  result = run({"list"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(rows_of(result), (std::vector<std::string>{"forest/builtin/2", "ocean/installed/3"}));
  // `result` still holds the list output here; both ways of asking must print the same bytes.
  EXPECT_EQ(run({"invoke", "retrieve_local_theme_list"}).out, result.out);

  result = run({"delete", "ocean"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "true\n");
  EXPECT_THAT(result.err, HasSubstr("deleted installed theme id=ocean"));
  EXPECT_FALSE(std::filesystem::exists(user / "ocean-3.tintorel"));
}

TEST_F(ThemeLibraryCliTest, ATerminalGetsATableAndAPipeOrJsonFlagGetsJson) {
  write_file(home / "ocean.tintorel", package_text("ocean", 3, "Ocean"));
  ASSERT_EQ(run({"install", (home / "ocean.tintorel").string()}).exit_code, 0);
  // run() adds this variable by itself, but run_on_terminal is called on the binary directly and
  // needs it passed.
  const std::map<std::string, std::string> env{{"TINTOREL_RESOURCE_DIR", resources.string()}};

  const auto table = tintorel.run_on_terminal({"list"}, env);
  ASSERT_EQ(table.exit_code, 0) << table.out;
  // The terminal turns each newline into \r\n. A column is as wide as its longest cell plus two
  // spaces, and a row with nothing under APPLIED ends without padding.
  EXPECT_EQ(table.out,
            "ID      NAME    VERSION  SOURCE     APPLIED\r\n"
            "forest  Forest  2        built-in\r\n"
            "ocean   Ocean   3        installed\r\n");

  const auto json = tintorel.run_on_terminal({"list", "--json"}, env);
  EXPECT_THAT(json.out, ::testing::StartsWith("[{\"id\":\"forest\""));
  EXPECT_EQ(rows_of(run({"list"})), (std::vector<std::string>{"forest/builtin/2", "ocean/installed/3"}));
  EXPECT_EQ(run({"list", "--table"}).exit_code, 2);
}

TEST_F(ThemeLibraryCliTest, FailuresAndRefusalsHaveTheirExitStatus) {
  write_file(home / "other.json", R"({"format":"other"})");
  write_file(home / "huge.tintorel", "");
  // One byte over the limit: 30 * 1024 * 1024 is 31,457,280. Growing the empty file avoids
  // building that much text in the test.
  std::filesystem::resize_file(home / "huge.tintorel", 31'457'281);
  struct {
    std::vector<std::string> arguments;
    int exit_code;
    std::string error;
  } cases[] = {
      {{"delete", "forest"}, 1, "only installed themes can be deleted (built-in themes are protected)"},
      {{"delete", "nothing"}, 1, "theme id `nothing` not found"},
      {{"install", (home / "other.json").string()}, 1,
       "file is not a valid theme package (expected JSON with format tintorel, theme, and targets.codex)"},
      {{"install", (home / "huge.tintorel").string()}, 1, "theme package exceeds 30MB limit"},
      {{"install", (home / "missing.json").string()}, 1, "cannot read " + (home / "missing.json").string()},
      {{"invoke", "install_theme", R"({"content":"{}"})"}, 2, "missing argument `file_name` for command `install_theme`"},
      {{"invoke", "delete_theme", R"({"theme_id":5})"}, 2, "invalid argument `theme_id` for command `delete_theme`"},
      {{"install"}, 2, "usage: tintorel install FILE"},
      {{"delete", "a", "b"}, 2, "usage: tintorel delete ID"},
  };
  // Status 1 is for a command that was understood but could not be done, 2 for wrong or missing
  // arguments. Either way standard output stays empty, so a script reading it never takes an error
  // for a result.
  for (const auto& c : cases) {
    const auto result = run(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.error << "\n" << result.err;
    EXPECT_EQ(result.out, "") << c.error;
    EXPECT_THAT(result.err, HasSubstr(c.error));
  }
  // No refused install may leave a file behind. is_empty throws if the folder is missing, so it
  // has to exist by now.
  EXPECT_TRUE(std::filesystem::is_empty(user));
}

TEST_F(ThemeLibraryCliTest, TheProgramShipsItsBuiltInThemes) {
  const auto result = tintorel.run({"list"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto rows = rows_of(result);
  // The lower bound also keeps the loops below from passing on an empty list.
  EXPECT_GE(rows.size(), 2u);
  for (const auto& row : rows) EXPECT_THAT(row, HasSubstr("/builtin/")) << result.out;
  const auto listed = boost::json::parse(result.out);
  for (const auto& row : listed.as_array()) {
    EXPECT_TRUE(row.at("previewImg").is_string()) << row.at("id");
    EXPECT_THAT(std::string(row.at("location").as_string()), HasSubstr("/themes/"));
  }
}

}  // namespace
}  // namespace tintorel::testing
