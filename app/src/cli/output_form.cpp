#include "cli/output_form.hpp"

#include <unistd.h>

namespace tintorel::app {

OutputForm output_form(bool json_asked) {
  return json_asked || isatty(STDOUT_FILENO) == 0 ? OutputForm::json : OutputForm::people;
}

}  // namespace tintorel::app
