/*
 * Formats seconds under the classic locale, so the decimal point stays a dot.
 */
#include "budget.hpp"

#include <locale>
#include <sstream>
#include <string>

namespace ttt {

std::string seconds_text(double seconds) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << seconds;
  return text.str();
}

}  // namespace ttt
