// Asset: the base of everything the resource loader hands out (sprites, clips, prefabs, data
// records). An asset knows the resource path it was loaded from ("FX/Glow"), or a name when made in
// code.
#pragma once

#include <memory>
#include <string>

namespace orv {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& Path() const {
    return path_;
  }  // resource path without extension, "" when made in code
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string path_;
  std::string name_;
};

}  // namespace orv
