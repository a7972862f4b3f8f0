// The `--ads-config FILE` file: a small JSON object of advertising SDK settings, e.g.
// {"consentRequired": true, "rewardedLoad": "nofill", "loadDelay": 0.2}. Names and values are
// those of the console's `ads` command.
#pragma once

#include <string>

#include "sdk/ads/ads_settings.h"

namespace orv {

// Applies the file's settings to `settings`; false with a message naming the file and the
// setting when the file cannot be read, is not a JSON object, or holds a bad setting.
bool LoadAdsConfig(const std::string& path, ads::AdsSettings& settings, std::string& error);

}  // namespace orv
