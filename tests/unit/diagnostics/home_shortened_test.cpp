/*
 * Checks that the home folder is shortened to `~` only where it stands as a whole path, not inside
 * a longer name or a deeper path.
 */
#include "diagnostics/home_shortened.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tintorel::app {
namespace {

TEST(HomeShortened, WritesPathsUnderTheHomeFolderFromTilde) {
  struct Case {
    std::string home;
    std::string text;
    std::string expected;
  };
  // A slash at the end of the home makes no difference. A home of `/` or an empty one shortens
  // nothing, though `/etc/x` begins with either.
  const Case cases[] = {
      {"/home/al", "/home/al/.codex/config.toml", "~/.codex/config.toml"},
      {"/home/al/", "settings: /home/al/.config/x (exists)", "settings: ~/.config/x (exists)"},
      {"/home/al", "in /home/al: missing", "in ~: missing"},
      {"/home/al", "/home/al/a and /home/al/b", "~/a and ~/b"},
      {"/home/al", "/home/alice/x", "/home/alice/x"},
      {"/home/al", "/home/al.old/x", "/home/al.old/x"},
      {"/home/al", "/srv/home/al/x", "/srv/home/al/x"},
      {"/home/al", "\"/home/al/Codex app/run\"", "\"~/Codex app/run\""},
      {"/", "/etc/x", "/etc/x"},
      {"", "/etc/x", "/etc/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(home_shortened(c.text, c.home), c.expected) << "home " << c.home << ": " << c.text;
}

}  // namespace
}  // namespace tintorel::app
