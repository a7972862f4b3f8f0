// Limits on what content files may hold, checked before anything is built from them, so that a
// broken or hostile file gives a named error instead of exhausting memory or the stack.
//
// - JSON files (scenes, prefabs, records, clips, sprite sidecars) nest at most MaxJsonDepth
//   arrays and objects; deeper files are refused while parsing, before a tree exists.
// - Scene and prefab files nest at most MaxObjectDepth objects (children of children ...).
// - Images are PNG, JPEG or BMP files at most MaxImageSide pixels wide and high, read from the
//   header before decoding (the largest picture shipped is 1280 pixels).
//
// A failure that makes the content unusable is reported with ReportContentFailure, which logs
// one "content: " error and makes ContentFailed() true for the engine at hand (the app then exits
// with status 2). Main thread.
#pragma once

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orv {

constexpr int MaxJsonDepth = 128;
constexpr int MaxObjectDepth = 48;
constexpr int MaxImageSide = 4096;

// Parses JSON with comments; throws ContentError for nesting beyond MaxJsonDepth and
// nlohmann::json::parse_error for malformed text.
nlohmann::json ParseContentJson(std::istream& in);
nlohmann::json ParseContentJson(std::string_view text);

// At most `limit` characters of the value's JSON text, for error messages.
std::string JsonExcerpt(const nlohmann::json& value, std::size_t limit = 60);

// Reads the image's width and height from its header. False, with `error` naming the header
// field ("width 23200 is over the limit of 4096 pixels"), for unknown formats, malformed headers
// and pictures beyond the limits.
bool CheckImageHeader(const std::filesystem::path& file, std::string& error);

void ReportContentFailure(std::string_view message);

}  // namespace orv
