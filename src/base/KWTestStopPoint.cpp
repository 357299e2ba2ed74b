/*
 * Stops only when KW_TEST_STOP_AT equals step exactly; otherwise returns at once.
 */
#include "base/KWTestStopPoint.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace kw {

void KWTestStopPoint(const char* step) {
  const char* wanted = std::getenv("KW_TEST_STOP_AT");
  if (wanted && std::strcmp(wanted, step) == 0)
    std::raise(SIGSTOP);
}

} // namespace kw
