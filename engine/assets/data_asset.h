// Data assets: records shipped with the game as JSON files, one per record, with the fields the
// record type reflects. Unknown fields and bad values are reported ("content: <file>: field
// 'x': ...") and the record loads as none; a "meta" object (editor headings, tooltips) is kept
// aside for tools and ignored by the game.
//   class AreaData : public DataAsset { static constexpr const char* AssetKind = "AreaData"; ... };
//   RegisterDataAsset<AreaData>();  // in the module's Register…Types function
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/asset.h"
#include "engine/core/reflect.h"

namespace orv {

class DataAsset : public Asset, public Reflectable {
 public:
  nlohmann::json meta;  // editor metadata, if the file has any
};

// Reads `file` into `record`; false (with one warning) when the file is not a valid record.
bool ReadDataAsset(const std::filesystem::path& file, std::string_view kind, DataAsset& record);

template <class T>
void RegisterDataAsset() {
  Resources::RegisterKind(
      T::AssetKind, {".json"},
      [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
        auto record = std::make_shared<T>();
        if (!ReadDataAsset(file, T::AssetKind, *record)) return nullptr;
        return record;
      });
}

}  // namespace orv
