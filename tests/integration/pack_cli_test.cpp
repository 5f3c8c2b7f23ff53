/*
 * Packs a small theme folder with the tintorel command and checks the exit status, the printed
 * text and the file left on disk. The fixture writes a valid folder for each test, so a test
 * spoils only the part it needs to see refused. Bad input ends with status 1 and no package, bad
 * usage with status 2.
 */
#include "package/theme_package.hpp"
#include "process.hpp"
#include "tintorel_binary.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;

class PackCliTest : public ::testing::Test {
 protected:
  PackCliTest() {
    write_file(folder / "theme.json",
               R"({"id":"harbour","name":"Harbour","version":2,)"
               R"("swatches":{"accent":"#0A84FF","surface":"#0B1320","ink":"#E6EEF8"}})");
    write_file(folder / "codex.css", "body { color: #E6EEF8; }\n");
    // The explicit length keeps the bytes after the first NUL: built from the bare literal, the
    // view would end after the 8-byte signature. These 16 bytes make 24 characters in base64, the
    // size the summary line gives for hero.
    write_file(folder / "images/hero.png", std::string_view("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  }

  TempDir home;
  TintorelBinary tintorel{home};
  std::filesystem::path folder = home / "harbour";
};

TEST_F(PackCliTest, WritesTheIdNamedPackageInTheCurrentFolderOrTheNamedFile) {
  const auto work = home / "work";
  std::filesystem::create_directories(work);
  // The shell changes folder in the child process alone, with the work folder, the binary and the
  // theme folder as $0, $1 and $2; exec makes the exit status that of the pack command.
  const auto packed = run_process({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" pack \"$2\"", work.string(),
                                   TINTOREL_BINARY, folder.string()});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  const auto written = work / "harbour.tintorel";
  EXPECT_EQ(packed.out, "Wrote harbour.tintorel (" + std::to_string(std::filesystem::file_size(written)) +
                            " bytes, 1 picture (hero 24 bytes))\n");
  const auto package = package::load_theme_package(written);
  ASSERT_TRUE(package) << package.error();
  EXPECT_EQ(package->id, "harbour");

  const auto named = home / "out/h.tintorel";
  std::filesystem::create_directories(named.parent_path());
  write_file(named, "an older package");
  const auto again = tintorel.run({"pack", folder.string(), "-o", named.string()});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr("Wrote " + named.string()));
  // Equal bytes show both that the older file was replaced whole and that the output path leaves
  // no mark in the package.
  EXPECT_EQ(read_file(named), read_file(written));
}

TEST_F(PackCliTest, FailuresAndBadUsageHaveTheirExitStatuses) {
  write_file(folder / "codex.css", "a{}\n@import url(x.css);\n");
  const auto refused = tintorel.run({"pack", folder.string(), "-o", (home / "x.tintorel").string()});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.err, HasSubstr("codex.css:2: the style sheet loads something from the network"));
  EXPECT_FALSE(std::filesystem::exists(home / "x.tintorel"));

  for (const std::vector<std::string>& words : {std::vector<std::string>{"pack"},
                                                {"pack", folder.string(), "-o"},
                                                {"pack", folder.string(), "other"},
                                                {"pack", folder.string(), "--force"}}) {
    const auto usage = tintorel.run(words);
    EXPECT_EQ(usage.exit_code, 2) << words.size();
    EXPECT_THAT(usage.err, HasSubstr("usage: tintorel pack FOLDER [-o FILE]"));
  }
}

}  // namespace
}  // namespace tintorel::testing
