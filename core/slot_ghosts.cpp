/*
 * Builds a preview of a piece on a circle and borrows the landed slices' colours while it shows.
 * The constructor sorts ghosts into free and taken slots and landed slices into those in the way
 * and the rest, saving each slice's colour. The colouring methods work on these lists, Follow
 * keeps the ghosts placed, and Clear must run to undo it all.
 */
#include "core/slot_ghosts.h"

#include <glm/common.hpp>

#include "core/circle.h"
#include "core/main_circle.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"

namespace orv {

SlotGhosts::SlotGhosts(const Circle& circle, int slot, int count) : circle_(&circle) {
  MainCircle* centre = FindObjectOfType<MainCircle>();
  AssetPtr<Sprite> look = centre ? centre->skin : AssetPtr<Sprite>();
  if (!look) look = Resources::Load<Sprite>("Board/Slice");
  for (int j = 0; j < count; ++j) {
    // Wraps in both directions, as % keeps the sign of a negative number. With six slots, -1
    // becomes 5 and 6 becomes 0.
    const int s = ((slot + j) % Circle::SlotCount + Circle::SlotCount) % Circle::SlotCount;
    GameObject* go = GameObject::Create("SlotGhost");
    go->transform()->SetRotation(60.0f * static_cast<float>(s));
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = look;
    sr->sortingOrder = Order;
    // A slot beyond the end of isEmpty counts as taken.
    const bool free = s < static_cast<int>(circle.isEmpty.size()) && circle.isEmpty[s];
    (free ? free_ : taken_).push_back(sr);
  }
  // Each landed slice by the slot it lies on.
  const Transform* t = circle.transform();
  for (int i = Circle::FixedChildren; i < t->childCount(); ++i)
    for (int j = 0; j < t->GetChild(i)->childCount(); ++j) {
      Transform* slice = t->GetChild(i)->GetChild(j);
      auto* sr = slice->GetComponent<SpriteRenderer>();
      if (!sr) continue;
      const int at = MainCircle::SlotIndex(slice);
      // Counts forward from the first slot, wrapping round. With six slots, slot 5 and count 2, a
      // slice at 0 is 1 step on and in the way; one at 4 is 5 steps on and is not.
      const bool needed =
          ((at - slot) % Circle::SlotCount + Circle::SlotCount) % Circle::SlotCount < count;
      (needed ? inTheWay_ : others_).push_back({sr, sr->color});
    }
  Follow();
}

void SlotGhosts::FlashInTheWay(Color colour, float k) {
  // Mixes from the saved colour, not the current one, so repeated calls do not add up.
  for (const Held& h : inTheWay_)
    if (SpriteRenderer* sr = h.slice.Get()) sr->color = glm::mix(h.colour, colour, k);
}

void SlotGhosts::DimOthers(float alpha) {
  for (const Held& h : others_)
    if (SpriteRenderer* sr = h.slice.Get())
      sr->color = Color(h.colour.r, h.colour.g, h.colour.b, h.colour.a * alpha);
}

void SlotGhosts::Tint(Color free, Color taken) {
  for (const Ref<SpriteRenderer>& g : free_)
    if (SpriteRenderer* sr = g.Get()) sr->color = free;
  for (const Ref<SpriteRenderer>& g : taken_)
    if (SpriteRenderer* sr = g.Get()) sr->color = taken;
}

void SlotGhosts::Follow() {
  Circle* c = circle_.Get();
  if (!c) return;
  const glm::vec3 at = c->transform()->position();
  const glm::vec3 scale = c->transform()->lossyScale();
  for (auto* list : {&free_, &taken_})
    for (const Ref<SpriteRenderer>& g : *list)
      if (SpriteRenderer* sr = g.Get()) {
        sr->transform()->SetPosition(at);
        // The circle's world scale can serve as local scale because the ghosts have no parent.
        sr->transform()->SetLocalScale(scale);
      }
}

void SlotGhosts::Clear() {
  for (auto* list : {&free_, &taken_}) {
    for (const Ref<SpriteRenderer>& g : *list)
      if (SpriteRenderer* sr = g.Get()) Destroy(sr->gameObject());
    list->clear();
  }
  for (auto* list : {&inTheWay_, &others_}) {
    // Puts back the colours saved at construction, skipping slices destroyed since. The emptied
    // lists make a second Clear harmless.
    for (const Held& h : *list)
      if (SpriteRenderer* sr = h.slice.Get()) sr->color = h.colour;
    list->clear();
  }
}

}  // namespace orv
