/*
 * Writes files of chosen sizes, reads them back with read_whole_file under a limit, and compares
 * the result with the matching prefix; a missing file must give the system's own message.
 */
#include "platform/whole_file.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tintorel::platform {
namespace {

// Sizes around the reader's growth step, read whole and with limits below, at and
// above their length.
TEST(WholeFile, ReadsTheWholeFileOrItsFirstBytesUpToTheLimit) {
  testing::TempDir dir;
  const struct {
    std::size_t size;
    std::size_t limit;
    std::size_t expected;
  } cases[] = {
      {0, 12, 0}, {5, 12, 5}, {200000, 12, 12}, {200000, 200000, 200000}, {200000, 200001, 200000},
      {200000, std::string::npos, 200000}, {65536 * 3, 65536 * 2 + 1, 65536 * 2 + 1},
  };
  for (const auto& c : cases) {
    std::string content(c.size, '\0');
    // The repeating alphabet makes a lost or shifted block visible, since 65536 is not a multiple
    // of 26. The last case stops at 131073 bytes, one byte into the third block of 65536.
    for (std::size_t i = 0; i < c.size; ++i) content[i] = static_cast<char>('a' + i % 26);
    testing::write_file(dir / "file", content);
    const auto read = read_whole_file(dir / "file", c.limit);
    ASSERT_TRUE(read) << c.size << " " << c.limit;
    EXPECT_EQ(*read, content.substr(0, c.expected)) << c.size << " " << c.limit;
  }
  const auto missing = read_whole_file(dir / "missing");
  ASSERT_FALSE(missing);
#ifdef _WIN32
  EXPECT_EQ(missing.error(), std::system_category().message(ERROR_FILE_NOT_FOUND));
#else
  EXPECT_EQ(missing.error(), "No such file or directory");
#endif
}

}  // namespace
}  // namespace tintorel::platform
