// Scene and prefab files: JSON (comments allowed) trees of objects.
//   {"objects": [ {"name": "Board", "tag": "Untagged", "active": true,
//                  "transform": {"position": [x, y, z], "rotation": deg, "scale": [x, y, z]},
//                  "rect": { RectTransform fields },            // UI objects only
//                  "components": [ {"type": "Circle", "enabled": true, <field>: value, ...} ],
//                  "children": [ ... ] } ]}
// A prefab file holds exactly one object in "objects". Unknown keys, components or fields are
// errors naming the file, the object and the field; a file with errors builds nothing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace orv {

// Builds the file's objects (dormant) into `into`. False on error, logged as "content: ...".
bool LoadObjectFile(const std::filesystem::path& file, std::string_view displayName,
                    RootList& into);

// A scene builder for Engine::AddScene reading content/<resourcePath>.json.
Engine::SceneBuilder SceneFromFile(std::string resourcePath);

// Set when a scene or prefab file failed to load in the engine at hand (each engine has its own
// flag, the standalone resources one); the app exits cleanly with the logged message.
bool ContentFailed();
void ClearContentFailure();

}  // namespace orv
