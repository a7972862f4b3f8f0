// ORV_ASSERT: a programmer-error check for invariants the engine relies on.
//
//   ORV_ASSERT(index < count, "child index out of range", nullptr);
//
// Debug and sanitizer builds abort with the message, the condition and the place. Release builds
// log the message once as an error ("assert: ...") and return from the enclosing function with
// the value given after the message (nothing for a void function), so the game keeps running on
// a safe path instead of touching memory it does not own.
#pragma once

namespace orv {

[[noreturn]] void AssertAbort(const char* condition, const char* message, const char* function,
                              const char* file, int line);
void AssertReport(const char* condition, const char* message, const char* function);

}  // namespace orv

#ifdef NDEBUG
#define ORV_ASSERT(condition, message, ...)               \
  do {                                                    \
    if (!(condition)) [[unlikely]] {                      \
      ::orv::AssertReport(#condition, message, __func__); \
      return __VA_ARGS__;                                 \
    }                                                     \
  } while (false)
#else
#define ORV_ASSERT(condition, message, ...)                                  \
  do {                                                                       \
    if (!(condition)) [[unlikely]]                                           \
      ::orv::AssertAbort(#condition, message, __func__, __FILE__, __LINE__); \
  } while (false)
#endif
