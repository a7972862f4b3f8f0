// MainCircle: the centre circle. It holds the current piece (its child at index 1), shows the
// next piece as a smaller, turned preview, draws pieces by the area's size weights, dresses them
// in the skin or area sprite, and ends the run when no board circle can take the current piece.
#pragma once

#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace orv {

class MainCircle : public Component {
  ORV_COMPONENT(MainCircle)

 public:
  static constexpr float PreviewScale = 0.7f;
  static constexpr int Turns = 6;  // the preview is turned by 60·k degrees, k in 0..5

  std::vector<Ref<GameObject>> slices;        // piece templates (may repeat)
  Ref<Transform> nextSpawnPos;                // where the preview is shown
  Color nextSliceColor{1, 1, 1, 1};           // colour of the preview's slices
  AssetPtr<Sprite> skin;                      // sprite of new pieces' slices
  Ref<GameObject> tempSlice;                  // the current piece
  Ref<GameObject> nextSlice;                  // the preview (a root object)
  std::vector<Ref<GameObject>> slicesBySize;  // `slices` de-duplicated, by size ascending (stable)

  void Reflect(FieldList& f) override;
  // For bots: the draw's `sizeWeights` (one record per piece size: `slices`, `weight`), the
  // `turns` a piece can take, and the current piece's and the preview's `slot` and `slices`
  // (-1 when there is none).
  void DescribeState(StateList& state) override;
  void Start() override;

  void Spawn();
  void RefreshSkin();
  static int SlotIndex(const Transform* slice);

 private:
  void ApplyAreaLook();
  void SetSprites(GameObject* slice);
  // The new preview's look: skin, preview colour, stopped animation, 0.7 scale, a random turn.
  void DressPreview(GameObject* next);
  GameObject* RandomSlice();
  void CheckSpace();
};

}  // namespace orv
