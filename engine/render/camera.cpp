/*
 * Finds the main camera and converts points between screen pixels and world units. Both
 * conversions centre on the transform's position and scale by viewSize(), whose height comes from
 * orthographicSize and whose width also needs aspect(). Nothing is cached, so a changed size,
 * screen or aspect override shows in the next call.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"

namespace orv {

void Camera::Reflect(FieldList& f) {
  f.Add("orthographicSize", orthographicSize);
  f.Limit(0.001, 1e6);  // half the view height: a view of no height (or a negative one) is not one
  f.Add("backgroundColor", backgroundColor);
}

Camera* Camera::main() {
  Engine* engine = Engine::Current();
  return engine ? MainOf(*engine) : nullptr;
}

Camera* Camera::MainOf(Engine& engine) {
  Camera* found = nullptr;
  engine.ForEachObject([&](GameObject* go) {
    // The walk is not stopped by a match; later objects just return here, so the first one wins.
    if (found || !go->CompareTag("MainCamera")) return;
    for (const auto& c : go->components()) {
      auto* camera = dynamic_cast<Camera*>(c.get());
      // A disabled camera does not end the search: later components and tagged objects are still
      // tried.
      if (camera && camera->enabled()) {
        found = camera;
        return;
      }
    }
  });
  return found;
}

float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  const glm::vec2 pixels = ScreenPixels();
  return pixels.x / pixels.y;
}

glm::vec2 Camera::ScreenPixels() const {
  // The screen of this camera's engine; the one at hand for a camera outside any engine.
  Engine* engine = this->engine();
  if (!engine) return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const ScreenState& screen = Screen::Of(*engine);
  return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

// Anything not above 0, NaN included, is stored as 0, which aspect() reads as no override.
void Camera::SetAspect(float aspect) { aspectOverride_ = aspect > 0 ? aspect : 0; }

glm::vec2 Camera::viewSize() const {
  const float h = 2 * orthographicSize;
  return {h * aspect(), h};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  const glm::vec3 eye = transform()->position();
  const glm::vec2 view = viewSize();
  const glm::vec2 pixels = ScreenPixels();
  // From the centre, -0.5 to 0.5 across the screen: x = 405 of 540 gives 0.25.
  const float u = screen.x / pixels.x - 0.5f;
  const float v = screen.y / pixels.y - 0.5f;
  return {eye.x + u * view.x, eye.y + v * view.y, eye.z + screen.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const glm::vec3 eye = transform()->position();
  const glm::vec2 view = viewSize();
  const float u = (world.x - eye.x) / view.x + 0.5f;
  const float v = (world.y - eye.y) / view.y + 0.5f;
  const glm::vec2 pixels = ScreenPixels();
  return {u * pixels.x, v * pixels.y, world.z - eye.z};
}

}  // namespace orv
