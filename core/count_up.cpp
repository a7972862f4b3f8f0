/*
 * Compares the label's text with the copy last seen; a rise between two whole numbers starts an
 * eased roll in displayText, and any other change ends it. A roll is running exactly while t_ is
 * below RollTime.
 */
#include "core/count_up.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/ui/text.h"

namespace orv {

namespace {

// The whole string must parse: "12a", "+5", an empty string or an overflowing number gives
// nullopt.
std::optional<long long> WholeNumber(const std::string& s) {
  long long v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
  return v;
}

// Fast at first, settling on the value.
float EaseOut(float x) { return 1 - (1 - x) * (1 - x) * (1 - x); }

}  // namespace

void CountUp::AttachTo(Text* label) {
  if (label && !label->GetComponent<CountUp>()) label->gameObject()->AddComponent<CountUp>();
}

void CountUp::Start() {
  if (Text* label = GetComponent<Text>()) seen_ = label->text;
  started_ = true;
}

void CountUp::LateUpdate() {
  Text* label = GetComponent<Text>();
  if (!label) return;
  if (!started_) Start();
  if (label->text != seen_) {
    // A change in mid-roll continues from the number on show: 10 to 20, interrupted at 15 by 30,
    // rolls on from 15 to 30.
    const std::optional<long long> before = t_ < RollTime ? shown_ : WholeNumber(seen_);
    const std::optional<long long> after = WholeNumber(label->text);
    seen_ = label->text;
    if (before && after && *after > *before) {
      from_ = *before;
      to_ = *after;
      // Time is added only on later frames, so the roll's first frame still shows the old value.
      t_ = 0;
    } else {
      t_ = RollTime;
    }
  } else if (t_ < RollTime) {
    t_ += Time::unscaledDeltaTime();
  }
  if (t_ >= RollTime) {
    if (!label->displayText.empty()) label->displayText.clear();
    return;
  }
  const float k = EaseOut(t_ / RollTime);
  const auto span = static_cast<double>(to_ - from_);
  Show(from_ + static_cast<long long>(std::floor(span * k)), *label);
}

void CountUp::Show(long long value, Text& label) {
  shown_ = value;
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 24 characters hold any long long
  label.displayText.assign(digits, end);
}

}  // namespace orv
