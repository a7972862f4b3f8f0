// SlotGhosts: shows on a board circle where a piece would lie: a see-through copy of the
// piece's slices on the slots it would take, told apart by whether each slot is free or taken,
// and a hold on the landed slices, those in the way and the others, to colour them meanwhile.
// The refused tap and the end of a run use it to show where a piece lacks room.
//
// The ghosts are root objects of their own (a circle's children from FixedChildren on must all
// be landed pieces), drawn just above the pieces and taking no taps; Follow keeps them on their
// circle while it moves. Clear destroys them and gives the landed slices their colours back;
// what is left at a scene load goes with the scene.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/ref.h"

namespace orv {

class Circle;
class SpriteRenderer;

class SlotGhosts {
 public:
  static constexpr int Order = 6;  // just above the pieces (5), below the explosions (20)

  SlotGhosts() = default;
  // Ghosts for the `count` slots from `slot` on `circle`, in the current skin's slice look.
  SlotGhosts(const Circle& circle, int slot, int count);

  // Colours the ghosts of the free and of the taken slots.
  void Tint(Color free, Color taken);
  // Mixes the landed slices in the way towards `colour` by `k` (0 leaves them as they were).
  void FlashInTheWay(Color colour, float k);
  // Scales the alpha of the other landed slices by `alpha`.
  void DimOthers(float alpha);
  // Back over the circle (its current world place and scale).
  void Follow();
  void Clear();

  int freeCount() const { return static_cast<int>(free_.size()); }
  int takenCount() const { return static_cast<int>(taken_.size()); }

 private:
  struct Held {
    Ref<SpriteRenderer> slice;
    Color colour;
  };
  Ref<Circle> circle_;
  std::vector<Ref<SpriteRenderer>> free_, taken_;
  std::vector<Held> inTheWay_, others_;
};

}  // namespace orv
