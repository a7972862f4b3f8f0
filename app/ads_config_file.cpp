/*
 * Turns each JSON member into text and feeds it to AdsSettings::Set, which judges names and
 * values, so this code needs no list of settings.
 */
#include "app/ads_config_file.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace orv {

bool LoadAdsConfig(const std::string& path, ads::AdsSettings& settings, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "ads config " + path + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The flags make bad syntax yield a discarded value instead of an exception, and allow comments.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false, true);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "ads config " + path + ": not a JSON object";
    return false;
  }
  // Changes go to a copy, so a failure leaves the caller's settings untouched.
  ads::AdsSettings result = settings;
  for (const auto& [name, value] : doc.items()) {
    // Numbers pass through double: 0.2 becomes "0.200000".
    std::string textValue;
    if (value.is_boolean())
      textValue = value.get<bool>() ? "true" : "false";
    else if (value.is_number())
      textValue = std::to_string(value.get<double>());
    else if (value.is_string())
      textValue = value.get<std::string>();
    else {
      error = "ads config " + path + ": " + name + " must be a flag, a number or a text";
      return false;
    }
    std::string why;
    if (!result.Set(name, textValue, why)) {
      error = "ads config " + path + ": " + why;
      return false;
    }
  }
  settings = result;
  return true;
}

}  // namespace orv
