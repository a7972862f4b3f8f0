/*
 * Turns text into ad settings and back. Set looks a name up in tables that pair it with a member
 * of AdsSettings, and the table it is found in decides which parser reads the value. The parsers
 * write their result only once the text is accepted, so a refused value leaves the setting as it
 * was. List goes the other way, writing flags and outcomes in words that Set reads.
 */
#include "sdk/ads/ads_settings.h"

#include <cmath>

#include "engine/core/number_text.h"

namespace orv::ads {
namespace {

// The comma operator assigns first and then yields true as the result. Matching is exact, so
// "True" or an empty text is refused and out keeps its value.
bool ParseBool(std::string_view text, bool& out) {
  if (text == "true" || text == "1") return out = true, true;
  if (text == "false" || text == "0") return out = false, true;
  return false;
}

// Parses into a local so that out changes only after the range check. Both ends are allowed: "0"
// and "3600" pass, "-1" and "3600.5" do not.
bool ParseSeconds(std::string_view text, double& out) {
  double value = 0;
  if (!ParseDouble(text, value)) return false;
  // The isfinite test is needed for NaN, which compares false with both bounds and would otherwise
  // pass.
  if (!std::isfinite(value) || value < 0 || value > 3600) return false;
  out = value;
  return true;
}

bool ParseOutcome(std::string_view text, LoadOutcome& out) {
  if (text == "fill") return out = LoadOutcome::Fill, true;
  if (text == "nofill") return out = LoadOutcome::NoFill, true;
  if (text == "error") return out = LoadOutcome::Error, true;
  return false;
}

const char* OutcomeName(LoadOutcome o) {
  switch (o) {
    case LoadOutcome::Fill:
      return "fill";
    case LoadOutcome::NoFill:
      return "nofill";
    case LoadOutcome::Error:
      return "error";
  }
  // Reached only by a value outside the enumerators; it gives the function a result on every path.
  return "fill";
}

std::string Number(double v) { return FormatDouble(v); }

}  // namespace

bool AdsSettings::Set(std::string_view name, std::string_view value, std::string& error) {
  struct Flag {
    const char* name;
    bool AdsSettings::*field;
  };
  struct Text {
    const char* name;
    std::string AdsSettings::*field;
  };
  struct Seconds {
    const char* name;
    double AdsSettings::*field;
  };
  // Member pointers let one loop serve a whole group: a new flag, message or delay needs a row
  // here and an entry in List, but no new branch.
  static const Flag flags[] = {{"consentRequired", &AdsSettings::consentRequired},
                               {"interstitialShowFails", &AdsSettings::interstitialShowFails},
                               {"rewardedShowFails", &AdsSettings::rewardedShowFails},
                               {"rewardWithheld", &AdsSettings::rewardWithheld}};
  static const Text texts[] = {{"consentUpdateError", &AdsSettings::consentUpdateError},
                               {"consentFormError", &AdsSettings::consentFormError},
                               {"privacyFormError", &AdsSettings::privacyFormError},
                               {"bannerLoadError", &AdsSettings::bannerLoadError}};
  static const Seconds seconds[] = {{"consentDelay", &AdsSettings::consentDelay},
                                    {"initDelay", &AdsSettings::initDelay},
                                    {"loadDelay", &AdsSettings::loadDelay},
                                    {"eventDelay", &AdsSettings::eventDelay},
                                    {"interstitialCountdown", &AdsSettings::interstitialCountdown},
                                    {"rewardedCountdown", &AdsSettings::rewardedCountdown}};
  const std::string key(name);
  for (const Flag& f : flags)
    if (key == f.name) {
      if (ParseBool(value, this->*f.field)) return true;
      error = key + " takes true or false";
      return false;
    }
  for (const Text& t : texts)
    if (key == t.name) {
      // Any text is accepted, and an empty one clears the message, which turns that failure off.
      this->*t.field = std::string(value);
      return true;
    }
  for (const Seconds& s : seconds)
    if (key == s.name) {
      // For example, "loadDelay" with "0.5" stores 0.5 and returns true; with "-1" the field keeps
      // its 0.8 and error names the setting and its range.
      if (ParseSeconds(value, this->*s.field)) return true;
      error = key + " takes seconds from 0 to 3600";
      return false;
    }
  if (key == "interstitialLoad" || key == "rewardedLoad") {
    LoadOutcome& field = key == "interstitialLoad" ? interstitialLoad : rewardedLoad;
    if (ParseOutcome(value, field)) return true;
    error = key + " takes fill, nofill or error";
    return false;
  }
  error = "unknown ads setting: " + key;
  return false;
}

// The names are written out again here, so they must stay equal to those in Set for a listed pair
// to be accepted back.
std::vector<std::pair<std::string, std::string>> AdsSettings::List() const {
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  return {{"consentRequired", flag(consentRequired)},
          {"consentUpdateError", consentUpdateError},
          {"consentFormError", consentFormError},
          {"privacyFormError", privacyFormError},
          {"bannerLoadError", bannerLoadError},
          {"interstitialLoad", OutcomeName(interstitialLoad)},
          {"rewardedLoad", OutcomeName(rewardedLoad)},
          {"interstitialShowFails", flag(interstitialShowFails)},
          {"rewardedShowFails", flag(rewardedShowFails)},
          {"rewardWithheld", flag(rewardWithheld)},
          {"consentDelay", Number(consentDelay)},
          {"initDelay", Number(initDelay)},
          {"loadDelay", Number(loadDelay)},
          {"eventDelay", Number(eventDelay)},
          {"interstitialCountdown", Number(interstitialCountdown)},
          {"rewardedCountdown", Number(rewardedCountdown)}};
}

}  // namespace orv::ads
