/*
 * Feeds literal CDP frames to read_reply and parsed reply bodies to evaluation_result, then
 * compares each outcome as text. Values and failures both pass through shown, which writes a
 * failure with an "error: " prefix, so one expected string can stand for either kind of outcome.
 * No socket or runtime takes part.
 */
#include "cdp/detail/evaluation_result.hpp"
#include "cdp/detail/reply.hpp"
#include "shown.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace tintorel::cdp::detail {
namespace {

using testing::shown;

// An error member wins over a result in the same frame, as id 5 shows. A malformed error still
// fails the call: a missing or non-string message becomes "CDP error" and a missing or non-integer
// code becomes 0, so message "m" with code 1.5 reads "m (0)".
TEST(CdpReply, RepliesCarryTheirIdAndResultOrErrorText) {
  const struct {
    const char* frame;
    std::uint64_t id;
    const char* reply;
  } cases[] = {
      {R"({"id":3,"result":{"a":1}})", 3, R"({"a":1})"},
      {R"({"id":0,"result":5})", 0, "5"},
      {R"({"id":18446744073709551615,"result":true})", 18446744073709551615u, "true"},
      {R"({"id":4})", 4, "null"},
      {R"({"id":5,"result":1,"error":{"code":-32000,"message":"Cannot find context"}})", 5,
       "error: Cannot find context (-32000)"},
      {R"({"id":6,"error":{}})", 6, "error: CDP error (0)"},
      {R"({"id":7,"error":"broken"})", 7, "error: CDP error (0)"},
      {R"({"id":8,"error":null})", 8, "error: CDP error (0)"},
      {R"({"id":9,"error":{"message":5,"code":"x"}})", 9, "error: CDP error (0)"},
      {R"({"id":10,"error":{"message":"m","code":1.5}})", 10, "error: m (0)"},
      {R"({"id":11,"error":{"message":"m","code":-9223372036854775808}})", 11, "error: m (-9223372036854775808)"},
  };
  for (const auto& c : cases) {
    const auto incoming = read_reply(c.frame);
    ASSERT_TRUE(incoming) << c.frame;
    EXPECT_EQ(incoming->id, c.id) << c.frame;
    EXPECT_EQ(shown(incoming->reply), c.reply) << c.frame;
  }
}

// The id has to be written as an integer: 3.0 is refused although its value is whole. Broken JSON,
// a repeated id key and an empty frame also yield no reply.
TEST(CdpReply, FramesWithoutANonNegativeIntegerIdAreNotReplies) {
  const char* frames[] = {
      R"({"method":"Runtime.consoleAPICalled","params":{}})",
      R"({"id":"3","result":{}})",
      R"({"id":-1,"result":{}})",
      R"({"id":3.0,"result":{}})",
      R"({"id":null,"result":{}})",
      R"([{"id":3}])",
      R"({"id":3,"result":{})",
      R"({"id":3,"id":4,"result":{}})",
      "",
  };
  for (const char* frame : frames) EXPECT_FALSE(read_reply(frame)) << frame;
}

// An exceptionDetails key means failure even when it is null. The exception's description is
// preferred, then text, then a fixed phrase if neither is a string.
TEST(CdpEvaluation, ValueByValueOrTheExceptionText) {
  const struct {
    const char* reply;
    const char* outcome;
  } cases[] = {
      {R"({"result":{"type":"number","value":2,"description":"2"}})", "2"},
      {R"({"result":{"type":"object","value":{"a":[1]}}})", R"({"a":[1]})"},
      {R"({"result":{"type":"undefined"}})", "null"},
      {R"({})", "null"},
      {R"(null)", "null"},
      {R"({"result":{"type":"object","subtype":"error"},"exceptionDetails":{"text":"Uncaught",
          "exception":{"description":"Error: boom\n    at <anonymous>:1:7"}}})",
       "error: Renderer evaluation failed: Error: boom\n    at <anonymous>:1:7"},
      {R"j({"exceptionDetails":{"text":"Uncaught (in promise)","exception":{"type":"string","value":"x"}}})j",
       "error: Renderer evaluation failed: Uncaught (in promise)"},
      {R"({"exceptionDetails":{"text":7,"exception":{"description":null}}})",
       "error: Renderer evaluation failed: unknown evaluation error"},
      {R"({"exceptionDetails":null})", "error: Renderer evaluation failed: unknown evaluation error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(evaluation_result(boost::json::parse(c.reply))), c.outcome) << c.reply;
  }
}

}  // namespace
}  // namespace tintorel::cdp::detail
