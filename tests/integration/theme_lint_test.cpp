/*
 * Checks that linting a theme in a page reports an error when the page's answer has the wrong
 * shape. A scripted peer plays the page: it answers the steps before the lint as a working page
 * would, then gives one malformed answer to the lint script. Each answer gets its own peer and
 * runtime, so nothing carries over between them.
 */
#include "authoring/theme_lint.hpp"
#include "inject/page_scripts.hpp"
#include "package/parse_package.hpp"

#include "fault_peer.hpp"
#include "package_builder.hpp"
#include "run_task.hpp"

#include <boost/json/parse.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::authoring {
namespace {

using testing::FaultPeer;

// A page that takes the theme as Codex's page does but answers the lint script with
// something else than its findings: a changed or broken page, not one we wrote.
TEST(ThemeLint, AnUnexpectedLintAnswerIsAnError) {
  // All of these are valid JSON, so the refusal must come from checking the fields: a wrong type,
  // a list entry with only a line, or missing parts.
  const char* answers[] = {
      R"({"error": 5})",
      R"({"findings": "none"})",
      R"({"findings": [], "declarations": 0, "important": 0, "selectors": [{"line": 1}], "overlay": {},
          "pictures": {}})",
      R"({"findings": [{"line": 1}], "declarations": 0, "important": 0, "selectors": [], "overlay": {},
          "pictures": {}})",
      R"({"findings": [], "declarations": 0, "important": 0, "selectors": [], "overlay": {"ribbon": "yes"},
          "pictures": {}})",
      R"({"findings": [], "declarations": 0, "important": 0, "selectors": []})",
  };
  auto file = package::parse_package_text(testing::package_text("ocean", 1, "Ocean"));
  ASSERT_TRUE(file) << file.error();
  for (const char* answer : answers) {
    FaultPeer peer;
    peer.set_list(std::vector<cdp::CdpTarget>{peer.target()});
    peer.set_script([answer](const boost::json::object& command) -> std::vector<FaultPeer::Step> {
      const auto id = command.at("id").to_number<std::uint64_t>();
      // This command must be answered first: it is not an evaluation, and the lookup of
      // `expression` below would throw without that parameter.
      if (command.at("method") == "Page.addScriptToEvaluateOnNewDocument") {
        return {FaultPeer::reply(id, boost::json::object{{"identifier", "7"}})};
      }
      const std::string_view expression = command.at("params").at("expression").as_string();
      // The default answer, replaced when a marker in the expression tells which script is
      // running. The checks are not exclusive and the last match wins, so the lint answer comes
      // last.
      boost::json::value value = boost::json::object{{"installed", true}};
      if (expression.find("compatible:") != std::string_view::npos) value = boost::json::parse(R"({"compatible":true})");
      if (expression.find("const expected =") != std::string_view::npos) value = boost::json::parse(R"({"pass":true})");
      if (expression.find("const early =") != std::string_view::npos) value = true;
      if (expression.find(inject::page_scripts::lint()) != std::string_view::npos) value = boost::json::parse(answer);
      return {FaultPeer::reply(id, boost::json::object{{"result", {{"type", "object"}, {"value", value}}}})};
    });

    // Declared after the peer, so it is destroyed before the peer it talks to.
    Runtime runtime;
    const auto findings = testing::run_task(runtime, page_findings(peer.target(), *file, LintNaming::package));
    ASSERT_FALSE(findings) << answer;
    EXPECT_THAT(findings.error(), ::testing::StartsWith("the Codex page gave an unexpected lint result: ")) << answer;
  }
}

}  // namespace
}  // namespace tintorel::authoring
