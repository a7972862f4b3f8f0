/*
 * Runs the supply of pieces, one in play at the centre and one waiting as the preview. Start picks
 * the look, sorts the templates, makes a first preview and calls Spawn. Spawn copies the preview
 * into the centre, destroys it, draws a new one and then checks the current piece against the
 * board circles; if none can take it, the game manager ends the run. The look must be chosen
 * before pieces are dressed, since they take their sprite from `skin`.
 */
#include "core/main_circle.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "areas/areas.h"
#include "core/circle.h"
#include "core/game_manager.h"
#include "core/slice.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/instantiate.h"
#include "engine/core/state_list.h"
#include "engine/render/sprite_renderer.h"
#include "progress/skin_manager.h"
#include "sound/sfx.h"

namespace orv {

void MainCircle::Reflect(FieldList& f) {
  f.Add("slices", slices);
  f.Add("nextSpawnPos", nextSpawnPos);
  f.Add("nextSliceColor", nextSliceColor);
  f.Add("skin", skin);
  f.Add("tempSlice", tempSlice);
  f.Add("nextSlice", nextSlice);
  f.Add("slicesBySize", slicesBySize);
}

void MainCircle::DescribeState(StateList& state) {
  const std::vector<int>& w = Areas::Current().sizeWeights;
  std::vector<StateList>& sizes = state.AddList("sizeWeights");
  // Without weights every template is as likely as the next, repeats counting.
  const std::size_t n = w.empty() ? slicesBySize.size() : std::min(w.size(), slicesBySize.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!slicesBySize[i]) continue;
    const GameObject* t = slicesBySize[i].Get();
    // With `slices` {A, A, B} and no weights, A reports 2 and B 1, matching the even draw in
    // RandomSlice.
    const long long weight =
        w.empty() ? std::count(slices.begin(), slices.end(), slicesBySize[i]) : std::max(0, w[i]);
    sizes.emplace_back().Add("slices", t->childCount()).Add("weight", weight);
  }
  state.Add("turns", Turns);
  const Transform* centre = transform();
  const Transform* piece = centre->childCount() >= 2 ? centre->GetChild(1) : nullptr;
  state.Add("pieceSlot", piece ? SlotIndex(piece) : -1);
  state.Add("pieceSlices", piece ? piece->childCount() : -1);
  const GameObject* preview = nextSlice.Get();
  state.Add("previewSlot", preview ? SlotIndex(preview->transform()) : -1);
  state.Add("previewSlices", preview ? preview->childCount() : -1);
}

int MainCircle::SlotIndex(const Transform* slice) {
  const float angle = slice->rotation();  // [0, 360)
  const float quotient = angle / 60.0f;
  // Ties go to the even neighbour (2.5 → 2, 0.5 → 0), as the default rounding mode does.
  const int r = static_cast<int>(std::nearbyint(quotient));
  // 359 degrees rounds to 6 and wraps to slot 0.
  return ((r % Turns) + Turns) % Turns;
}

void MainCircle::Start() {
  ApplyAreaLook();
  slicesBySize.clear();
  for (const Ref<GameObject>& s : slices)
    if (s && std::find(slicesBySize.begin(), slicesBySize.end(), s) == slicesBySize.end())
      slicesBySize.push_back(s);
  // Area weights go by position in this order: the first weight belongs to the template with the
  // fewest slices.
  std::stable_sort(slicesBySize.begin(), slicesBySize.end(),
                   [](const Ref<GameObject>& a, const Ref<GameObject>& b) {
                     return a->childCount() < b->childCount();
                   });
  GameObject* first = RandomSlice();
  if (!first || !nextSpawnPos) return;
  nextSlice = Instantiate(first, nextSpawnPos->position(), 0.0f);
  // Only the sprites are set here: Spawn uses this piece up at once, so the first piece of a run
  // gets no random turn.
  SetSprites(nextSlice.Get());
  Spawn();
}

void MainCircle::Spawn() {
  GameObject* preview = nextSlice.Get();
  if (!preview) return;
  GameObject* current = Instantiate(preview, transform());
  tempSlice = current;
  current->transform()->SetPosition(transform()->position());
  for (int i = 0; i < current->childCount(); ++i)
    if (auto* sr = current->child(i)->GetComponent<SpriteRenderer>()) sr->color = White;
  Destroy(preview);

  GameObject* next =
      nextSpawnPos ? Instantiate(RandomSlice(), nextSpawnPos->position(), 0.0f) : nullptr;
  nextSlice = next;
  if (next) DressPreview(next);  // absent only with broken content: no templates or no spot
  Sfx::Play(Sfx::NextPiece, 0.5f, 1.0f);
  // Comes last, so a run that ends here already has its current piece and preview in place.
  CheckSpace();
}

void MainCircle::DressPreview(GameObject* next) {
  for (int i = 0; i < next->childCount(); ++i) {
    if (auto* sr = next->child(i)->GetComponent<SpriteRenderer>()) {
      sr->sprite = skin;
      sr->color = nextSliceColor;
    }
  }
  if (auto* a = next->GetComponent<Animation>()) a->Stop();
  next->transform()->SetLocalScale(glm::vec3(PreviewScale));
  // Whole steps of 60 degrees keep the piece on a slot that SlotIndex can read back; k = 4 adds
  // 240 degrees, four slots.
  next->transform()->Rotate(60.0f * static_cast<float>(Random::Range(0, Turns)));
}

void MainCircle::RefreshSkin() {
  ApplyAreaLook();
  if (nextSlice) SetSprites(nextSlice.Get());
  // A piece that has left the centre keeps the sprite it was sent with.
  if (tempSlice && tempSlice->transform()->parent() == transform()) SetSprites(tempSlice.Get());
}

void MainCircle::ApplyAreaLook() {
  const AreaData& a = Areas::Current();
  SkinManager* skins = FindObjectOfType<SkinManager>();
  // The sprite and the explosion colour are chosen by separate tests: an area without skins and
  // without its own sprite takes the skin's sprite but still its own explosion colour.
  if (a.useSkins || !a.sliceSprite) {
    if (skins) skin = AssetPtr<Sprite>(skins->CurrentSkin());
  } else {
    skin = a.sliceSprite;
  }
  if (a.useSkins) {
    if (skins) Slice::explosionColor = skins->CurrentExplosionColor();
  } else {
    Slice::explosionColor = a.explosionColor;
  }
}

void MainCircle::SetSprites(GameObject* slice) {
  for (int i = 0; i < slice->childCount(); ++i)
    if (auto* sr = slice->child(i)->GetComponent<SpriteRenderer>()) sr->sprite = skin;
}

GameObject* MainCircle::RandomSlice() {
  const std::vector<int>& w = Areas::Current().sizeWeights;
  if (w.empty()) {
    if (slices.empty()) return nullptr;
    return slices[static_cast<std::size_t>(Random::Range(0, static_cast<int>(slices.size())))]
        .Get();
  }
  if (slicesBySize.empty()) return nullptr;
  // Templates beyond the last weight are not drawn, and surplus weights are ignored.
  const std::size_t n = std::min(w.size(), slicesBySize.size());
  // Summed in 64 bits and drawn within the int range, so no weights in a record can overflow.
  long long total = 0;
  for (std::size_t i = 0; i < n; ++i) total += std::max(0, w[i]);
  // With weights {1, 0, 3} r runs from 0 to 3: 0 drops below zero at the first template, 1 to 3
  // only at the third. A negative weight counts as 0.
  long long r = Random::Range(0, static_cast<int>(std::min<long long>(total, INT_MAX)));
  for (std::size_t i = 0; i < n; ++i) {
    r -= std::max(0, w[i]);
    if (r < 0) return slicesBySize[i].Get();
  }
  // Reached when no weight is positive: the smallest template stands in.
  return slicesBySize[0].Get();
}

// One circle that fits is enough. The piece is tested only at the turn it has now.
void MainCircle::CheckSpace() {
  GameObject* current = tempSlice.Get();
  if (!current) return;
  const int s = SlotIndex(current->transform());
  const int n = current->childCount();
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Circle"))
    if (auto* c = go->GetComponent<Circle>(); c && c->Fits(s, n)) return;
  if (GameManager* gm = FindObjectOfType<GameManager>()) gm->EndPanelActivation();
}

}  // namespace orv
