/*
 * Fills a record from a JSON object by looking up each key among the fields the record reflects.
 * Every check throws, and one catch turns the exception into a single warning and a false result.
 * Values go straight into the record, so after a failure it may be partly filled and must be
 * dropped, as RegisterDataAsset does.
 */
#include "engine/assets/data_asset.h"

#include <fstream>

#include "engine/assets/content_limits.h"
#include "engine/assets/field_json.h"
#include "engine/core/log.h"

namespace orv {

bool ReadDataAsset(const std::filesystem::path& file, std::string_view kind, DataAsset& record) {
  const std::string where = file.filename().string();
  try {
    std::ifstream in(file);
    const nlohmann::json doc = ParseContentJson(in);
    if (!doc.is_object()) throw ContentError("expected a JSON object");
    if (doc.contains("type") && doc["type"] != kind)
      throw ContentError("type is " + doc["type"].dump() + ", expected \"" + std::string(kind) +
                         "\"");
    FieldList fields;
    record.Reflect(fields);
    FieldReadContext ctx;
    ctx.allowObjectRefs = false;
    ctx.deferAssets = true;  // a catalogue of records names many pictures; load each when shown
    for (auto& [key, value] : doc.items()) {
      if (key == "type") continue;
      if (key == "meta") {
        record.meta = value;
        continue;
      }
      Field* f = fields.Find(key);
      if (!f) throw ContentError("unknown field '" + key + "'");
      try {
        FieldFromJson(*f, value, ctx);
      } catch (const ContentError& e) {
        // Rethrown to put the field's name in front; the outer catch then adds the file name.
        throw ContentError("field '" + key + "': " + e.what());
      }
    }
  } catch (const std::exception& e) {
    Log::Warning("content: " + where + ": " + e.what() + "; record skipped");
    return false;
  }
  return true;
}

}  // namespace orv
