/*
 * Turns the graphics of the sorted canvases into triangles and sends them to the backend in
 * batches. Draw resets the frame state and walks each canvas; DrawGraphic culls, fills the shared
 * mesh, and appends its quads to the pending vertices. Flush sends what is pending whenever the
 * texture or clip is about to change, and once more at the end. Drawing order is the walk order,
 * so batches join only consecutive graphics.
 */
#include "engine/ui/ui_renderer.h"

#include <cmath>

#include "engine/assets/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/outline.h"
#include "engine/ui/ui_kinds.h"
#include "engine/ui/ui_system.h"

namespace orv {

namespace {

// Flips y to a top-left origin and rounds edges rather than sizes, so rects that share an edge
// still meet. With an output height of 100, y from 10 to 30 becomes top 70, bottom 90.
PixelRect ToPixelRect(const UiRect& r, int outputHeight) {
  const int x0 = static_cast<int>(std::lround(r.min.x));
  const int x1 = static_cast<int>(std::lround(r.max().x));
  const int top = static_cast<int>(std::lround(outputHeight - r.max().y));
  const int bottom = static_cast<int>(std::lround(outputHeight - r.min.y));
  return PixelRect{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void UiRenderer::Draw(RenderBackend& backend, const OverlayFrame& frame) {
  backend_ = &backend;
  frame_ = frame;
  stats_ = {};
  vertices_.clear();
  indices_.clear();
  batchTexture_ = NoTexture;
  batchClipped_ = false;
  backendClipped_ = false;
  for (Canvas* canvas : ui_.SortedCanvases()) {
    info_.scaleFactor = canvas->scaleFactor();
    info_.referencePixelsPerUnit = canvas->referencePixelsPerUnit();
    info_.backend = &backend;
    auto visit = [this](GameObject* go, const UiNodeState& state) {
      if (Graphic* g = GraphicOn(go)) DrawGraphic(g, state);
    };
    WalkUi(canvas->gameObject(), UiNodeState{}, visit);
  }
  // The last batch has no later change to push it out.
  Flush();
  if (backendClipped_) backend.SetClip(nullptr);
  backend_ = nullptr;
}

void UiRenderer::DrawGraphic(Graphic* graphic, const UiNodeState& state) {
  RectTransform* rt = graphic->rectTransform();
  if (!rt) return;
  const Color tint = graphic->tint() * Color(1, 1, 1, state.alpha);
  const glm::mat4 m = rt->LocalToWorld();
  UiRect bounds;
  {
    const UiRect r = rt->rect();
    // All four corners are transformed because under rotation any of them can be the outermost.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec2 corner :
         {r.min, r.max(), glm::vec2(r.min.x, r.max().y), glm::vec2(r.max().x, r.min.y)}) {
      const glm::vec2 w(m * glm::vec4(corner, 0, 1));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    bounds = UiRect{lo, hi - lo};
  }
  const UiRect screen{{0, 0},
                      {static_cast<float>(frame_.width), static_cast<float>(frame_.height)}};
  // Tested before Populate, so hidden graphics cost no mesh. Fully transparent ones are skipped
  // without being counted as culled.
  if (tint.a <= 0 ||
      !RectsOverlap(bounds, state.clipped ? IntersectRects(state.clip, screen) : screen)) {
    // Outline copies reach a little past the rect; that is not worth a text rebuild to find out.
    if (tint.a > 0) ++stats_.culled;
    return;
  }

  mesh_.Clear();
  graphic->Populate(mesh_, info_);
  if (!graphic->BakesEffects()) {
    const auto& comps = graphic->gameObject()->components();
    // Starts at 1 to pass over the transform. The kind bit is what makes the static_cast valid.
    for (std::size_t i = 1; i < comps.size(); ++i)
      if ((UiKindsOf(*comps[i]) & UiKindOutline) && comps[i]->enabled())
        static_cast<const Outline*>(comps[i].get())->ModifyMesh(mesh_);
  }
  if (mesh_.quads.empty()) return;
  TextureId texture = NoTexture;
  if (mesh_.image) {
    texture = mesh_.sprite ? SpriteTexture(*backend_, *mesh_.sprite)
                           : backend_->TextureFor(mesh_.textureKey, *mesh_.image);
    if (texture == NoTexture) return;
    if (!mesh_.sprite && !mesh_.image->rgba.empty()) graphic->PictureHeld();
  }

  const PixelRect clip = state.clipped ? ToPixelRect(state.clip, frame_.height) : PixelRect{};
  // Pending quads belong to the old texture and clip, so they are sent before the batch state is
  // overwritten. Clips are compared in whole pixels, so two that round alike share a batch.
  if (texture != batchTexture_ || state.clipped != batchClipped_ ||
      (state.clipped && !SameRect(clip, batchClip_)))
    Flush();
  batchTexture_ = texture;
  batchClipped_ = state.clipped;
  batchClip_ = clip;

  const float h = static_cast<float>(frame_.height);
  auto toPixels = [&m, h](float x, float y) {
    return glm::vec2(m[0][0] * x + m[1][0] * y + m[3][0],
                     h - (m[0][1] * x + m[1][1] * y + m[3][1]));
  };
  glm::vec2 snap(0);
  if (mesh_.pixelSnap) {
    const UiQuad& q = mesh_.quads.front();
    const glm::vec2 corner = toPixels(q.lo.x, q.hi.y);
    // One offset, taken from the first quad's top-left corner, moves every quad and so keeps their
    // spacing. A corner at (10.4, 20.7) gives (-0.4, 0.3).
    snap = glm::vec2(std::round(corner.x), std::round(corner.y)) - corner;
  }
  for (UiQuad q : mesh_.quads) {
    // A trimmed atlas picture is drawn only where it has pixels.
    if (mesh_.sprite && !mesh_.sprite->ClipToDrawn(q.lo, q.hi, q.uvLo, q.uvHi)) continue;
    const Color c = q.color * tint;
    const std::uint8_t r = ColorByte(c.r), g = ColorByte(c.g), b = ColorByte(c.b),
                       a = ColorByte(c.a);
    if (a == 0) continue;
    const glm::vec2 p[4] = {toPixels(q.lo.x, q.lo.y) + snap, toPixels(q.hi.x, q.lo.y) + snap,
                            toPixels(q.hi.x, q.hi.y) + snap, toPixels(q.lo.x, q.hi.y) + snap};
    glm::vec2 uv[4] = {
        {q.uvLo.x, q.uvLo.y}, {q.uvHi.x, q.uvLo.y}, {q.uvHi.x, q.uvHi.y}, {q.uvLo.x, q.uvHi.y}};
    if (mesh_.sprite)
      for (glm::vec2& t : uv) t = mesh_.sprite->PageUv(t);
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i)
      vertices_.push_back(RenderVertex{p[i].x, p[i].y, r, g, b, a, uv[i].x, uv[i].y});
    // The corners run around the quad, and two triangles share the diagonal from 0 to 2. With base
    // 8 the indices are 8, 9, 10, 8, 10, 11.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  }
  ++stats_.graphics;
}

// With nothing pending it returns before touching the clip, so a state change ahead of the first
// quad costs no call. backendClipped_ records what the backend currently holds, so the clip is
// cleared only when one was set.
void UiRenderer::Flush() {
  if (vertices_.empty()) return;
  if (batchClipped_) {
    backend_->SetClip(&batchClip_);
    backendClipped_ = true;
  } else if (backendClipped_) {
    backend_->SetClip(nullptr);
    backendClipped_ = false;
  }
  backend_->DrawTriangles(batchTexture_, vertices_, indices_);
  ++stats_.drawCalls;
  vertices_.clear();
  indices_.clear();
}

}  // namespace orv
