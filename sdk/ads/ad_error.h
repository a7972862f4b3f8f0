// AdError: what the SDK reports when a consent step, a load or a show fails.
#pragma once

#include <string>

namespace orv::ads {

struct AdError {
  int code = 0;
  std::string domain;  // "consent", "ads"
  std::string message;

  // The whole record, as the load-failure warnings show it.
  std::string FullText() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
  }
};

}  // namespace orv::ads
