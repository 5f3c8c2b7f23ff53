/*
 * Picks JSON when it is asked for or when standard output is no terminal.
 */
#include "cli/output_form.hpp"

#include "logging/console_terminal.hpp"

namespace tintorel::app {

OutputForm output_form(bool json_asked) {
  return json_asked || !is_terminal(ConsoleStream::standard_output) ? OutputForm::json : OutputForm::people;
}

}  // namespace tintorel::app
