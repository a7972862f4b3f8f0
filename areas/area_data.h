// AreaData: one area (a planet of the star map) as a data record in content/Areas/<id>.json.
// Field order and defaults are those of a newly created record; the "meta" object of a file
// keeps the editor's group headings ("Identity", "Look", "Slices", "Audio", "Difficulty") and
// tooltips for tools.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/color.h"

namespace orv {

class AreaData : public DataAsset {
 public:
  static constexpr const char* AssetKind = "AreaData";

  // Identity
  std::string id = "classic";
  int order = 0;
  std::string displayName = "Clásico";
  std::string description;
  AssetPtr<Sprite> icon;
  AssetPtr<Sprite> warpPlanet;  // the planet drawn large for the warp; none: the icon
  // Look
  AssetPtr<Sprite> background;  // none keeps the current background picture
  Color backgroundTint{1, 1, 1, 1};
  Color cameraColor{0, 0, 0, 1};
  Color circleColor{0.4f, 0.4f, 0.4f, 1};
  Color middleCircleColor{0.27f, 0.27f, 0.27f, 1};
  Color strokeColor{0.48f, 0.48f, 0.48f, 1};
  Color accentColor{1, 1, 1, 1};
  // Slices
  bool useSkins = true;
  AssetPtr<Sprite> sliceSprite;
  Color explosionColor{1, 1, 1, 1};
  // Audio
  AssetPtr<AudioClip> music;  // none: the default theme
  // Difficulty
  std::vector<int> sizeWeights{17, 2, 1};  // relative chances of pieces of 1, 2 and 3 slices
  int scoreMultiplier = 1;
  int requiredScore = 0;  // journey score of this area

  // The picture the warp shows of this planet: the large one, or the icon without it.
  const AssetPtr<Sprite>& WarpPlanet() const { return warpPlanet ? warpPlanet : icon; }

  void Reflect(FieldList& f) override;
};

}  // namespace orv
