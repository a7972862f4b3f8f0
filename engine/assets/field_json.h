// Conversions between reflected fields and JSON, shared by the scene/prefab loader, data
// assets and the console's `get`.
//
// In files: numbers and booleans as JSON values; vectors as [x, y(, z)]; colours as "#RRGGBB",
// "#RRGGBBAA" or [r, g, b, a]; references as "#/Path/In/File" (an object of the same file),
// "prefab:Pieces/Piece2" (a template) or null; assets as "sprite:FX/Glow", "clip:Audio/SFX/x",
// "anim:Anim/Pop"; enums by name; click events as [{"target": "#/Path", "call": "Type.Method"}].
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/reflect.h"

namespace orv {

class GameObject;

// A content problem; the message names what is wrong. Thrown only inside loaders.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FieldReadContext {
  // Resolves "#/Path" within the file being read; null when absent.
  std::function<GameObject*(std::string_view path)> resolveLocal;
  bool allowObjectRefs = true;  // data assets hold no object references
  bool deferAssets = false;     // assets are checked to exist now and load on first use
};

// Sets the field from JSON; throws ContentError on a mismatch or an unknown reference.
void FieldFromJson(const Field& field, const nlohmann::json& value,
                   const FieldReadContext& context);
// The field as JSON: references as paths ("/Board/Circle1", "prefab:Pieces/Piece1"), assets
// as their resource paths with kind ("sprite:FX/Glow").
nlohmann::json FieldToJson(const Field& field);

// "#RRGGBB" / "#RRGGBBAA" → colour; false when malformed.
bool ParseHexColor(std::string_view text, Color& out);
// Upper-case "RRGGBB" (or "RRGGBBAA" when alpha < 1) without "#".
std::string ColorToHex(const Color& c);

}  // namespace orv
