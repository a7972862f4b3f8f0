/*
 * Carries out the two outcomes of a failed ORV_ASSERT: print the details and end the process, or
 * log an error and return to the macro.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace orv {

void AssertAbort(const char* condition, const char* message, const char* function, const char* file,
                 int line) {
  std::fprintf(stderr, "assertion failed in %s: %s (%s) at %s:%d\n", function, message, condition,
               file, line);
  // std::abort need not flush open streams.
  std::fflush(stderr);
  std::abort();
}

void AssertReport(const char* condition, const char* message, const char* function) {
  Log::Error(std::string("assert: ") + function + ": " + message + " (" + condition + ")");
}

}  // namespace orv
