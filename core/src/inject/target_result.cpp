/*
 * Builds the JSON that reports page outcomes: a list of results becomes one array in list order,
 * and a failure becomes a result value of its own.
 */
#include "inject/target_result.hpp"

#include <boost/json/serialize.hpp>

namespace tintorel::inject {

std::string results_json(const std::vector<TargetResult>& results) {
  boost::json::array array;
  // An empty list leaves the array empty and gives "[]".
  for (const TargetResult& target : results) {
    boost::json::object object;
    object["targetId"] = target.target_id;
    object["title"] = target.title;
    object["url"] = target.url;
    object["result"] = target.result;
    array.push_back(std::move(object));
  }
  return boost::json::serialize(array);
}

boost::json::value failure_result(std::string text) {
  return boost::json::object{{"pass", false}, {"error", std::move(text)}};
}

}  // namespace tintorel::inject
