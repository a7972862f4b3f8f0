#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/assets/sprite_cover.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace orv {

namespace {

// World (x, y) → output pixels with the origin at the top left, for `camera` on `output`.
glm::mat4 WorldToPixels(const Camera& camera, glm::vec2 output) {
  const glm::vec3 eye = camera.transform()->position();
  const glm::vec2 view = camera.viewSize();
  const float sx = output.x / view.x;
  const float sy = -output.y / view.y;
  glm::mat4 m(1.0f);
  m[0][0] = sx;
  m[1][1] = sy;
  m[3][0] = output.x * 0.5f - eye.x * sx;
  m[3][1] = output.y * 0.5f - eye.y * sy;
  return m;
}

}  // namespace

// ======================================================================== set-up

RenderSystem::RenderSystem(Engine& engine, RenderBackend& backend)
    : engine_(engine), backend_(backend), batcher_(backend) {}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Of(const Engine& engine) { return engine.Service<RenderSystem>(); }

RenderSystem& InstallRenderSystem(Engine& engine, RenderBackend& backend) {
  if (RenderSystem* existing = RenderSystem::Of(engine)) {
    Log::Warning("render: a render system is already installed on this engine");
    return *existing;
  }
  RenderSystem& system = engine.services().Add(std::make_unique<RenderSystem>(engine, backend));
  backend.AttachScreen(Screen::Of(engine).handle());
  RenderSystem* raw = &system;
  raw->TellResourcesTheScreen();  // the engine owns both the system and the hook
  engine.AddHook(FramePhase::Render, [raw] { raw->Render(); });
  return system;
}

void RenderSystem::AddOverlay(OverlayPass* pass) {
  if (pass && std::find(overlays_.begin(), overlays_.end(), pass) == overlays_.end())
    overlays_.push_back(pass);
}

void RenderSystem::RemoveOverlay(OverlayPass* pass) {
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), pass), overlays_.end());
}

// ======================================================================== frame

void RenderSystem::TellResourcesTheScreen() {
  // Pictures loaded from now on are picked for this screen (loaded ones stay as they are).
  const ScreenState& screen = Screen::Of(engine_);
  if (screen.generation() == screenGeneration_) return;
  screenGeneration_ = screen.generation();
  Resources::Of(engine_).screenLongSide = std::max(screen.width(), screen.height());
}

void RenderSystem::Render() {
  if (drawEveryFrame_) {
    DrawNow();
    return;
  }
  TellResourcesTheScreen();
}

void RenderSystem::DrawNow() {
  TellResourcesTheScreen();
  DrawFrame();
  batcher_.EndFrame();
  TakeBatcherStats();
}

bool RenderSystem::Capture(Image& out) {
  DrawFrame();
  const bool ok = batcher_.ReadPixels(out);
  batcher_.EndFrame();
  TakeBatcherStats();
  return ok;
}

void RenderSystem::TakeBatcherStats() {
  stats_.drawCalls = batcher_.callsSent();
  stats_.unseen = batcher_.drawsDropped();
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file) {
  Image shot;
  if (!Capture(shot)) return false;
  std::string error;
  if (!SavePng(file, shot, &error)) {
    Log::Warning("render: cannot write the screenshot: " + error);
    return false;
  }
  return true;
}

void RenderSystem::DrawFrame() {
  Camera* camera = Camera::MainOf(engine_);
  batcher_.BeginFrame(camera ? camera->backgroundColor : Black);
  stats_ = {};
  if (camera) {
    DrawWorld(*camera);
  } else {
    // Nothing of the world to keep: the next world starts anew.
    layered_ = 0;
    layerDraws_.clear();
    lastSignatures_.clear();
    ages_.clear();
    NoteLayerUnused();
  }
  const glm::ivec2 size = backend_.OutputSize();
  const OverlayFrame frame{size.x, size.y};
  for (std::size_t i = 0; i < overlays_.size(); ++i) {
    overlays_[i]->Draw(batcher_, frame);
    batcher_.SetClip(nullptr);
  }
}

// ======================================================================== world pass

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
  h ^= word;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 31);
}

}  // namespace

void RenderSystem::DrawWorld(const Camera& camera) {
  CollectWorldDraws(camera);
  const bool drawLayer = ChooseLayer(camera.backgroundColor);
  std::size_t from = 0;
  if (drawLayer) {
    // From the camera's clear on, as the frame would have it.
    if (batcher_.BeginLayer(camera.backgroundColor)) {
      SendWorldDraws(0, stableDraws_);
      batcher_.EndLayer();
      layered_ = stableDraws_;
      KeepLayerDraws();
      stats_.layerDrawn = true;
    } else {
      layered_ = 0;
    }
  } else if (repairDue_) {
    if (repair_.width <= 0 || repair_.height <= 0) {
      KeepLayerDraws();  // what changed draws nothing on screen
    } else if (batcher_.BeginLayerPart(repair_, camera.backgroundColor)) {
      batcher_.SetClip(&repair_);
      SendWorldDraws(0, layered_);  // the batcher leaves out what lies outside the part
      batcher_.SetClip(nullptr);
      batcher_.EndLayer();
      KeepLayerDraws();
      stats_.layerRepaired = static_cast<std::size_t>(repair_.width) * repair_.height;
    } else {
      layered_ = 0;
    }
  }
  if (layered_ > 0 && layerOn_) {
    batcher_.DrawLayer();
    from = layered_;
    stats_.layered = layered_;
    framesUnused_ = 0;
  } else {
    NoteLayerUnused();
  }
  SendWorldDraws(from, worldDraws_.size());
}

void RenderSystem::DropLayer() {
  layered_ = 0;
  framesUnused_ = 0;
  batcher_.ReleaseLayer();
}

void RenderSystem::NoteLayerUnused() {
  if (framesUnused_ < ReleaseLayerAfterFrames) {
    ++framesUnused_;
    return;
  }
  if (batcher_.LayerBytes() == 0) return;
  // Long unused (a warp moves everything): its memory goes until the world is still again.
  batcher_.ReleaseLayer();
  layered_ = 0;
}

void RenderSystem::CollectWorldDraws(const Camera& camera) {
  quads_.clear();
  for (const WorldDrawable* d : WorldDrawable::AttachedTo(engine_)) d->CollectQuads(quads_);

  keys_.clear();
  for (std::size_t i = 0; i < quads_.size(); ++i)
    keys_.push_back(
        {quads_[i].sortingOrder, quads_[i].z, quads_[i].order, static_cast<std::uint32_t>(i)});
  std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.z != b.z) return a.z > b.z;  // farther first
    if (a.order != b.order) return a.order < b.order;
    return a.index < b.index;
  });

  worldDraws_.clear();
  worldVertices_.clear();
  worldIndices_.clear();
  const glm::vec2 output = backend_.OutputSize();
  const glm::mat4 toPixels = WorldToPixels(camera, output);
  FindHidingDiscs(toPixels);
  const Sprite* lastSprite = nullptr;
  TextureId lastTexture = NoTexture;
  for (std::size_t sorted = 0; sorted < keys_.size(); ++sorted) {
    const WorldQuad& quad = quads_[keys_[sorted].index];
    vertices_.clear();
    indices_.clear();
    if (!AppendQuad(quad, toPixels, output)) {
      ++stats_.culled;
      continue;
    }
    ++stats_.quads;
    if (!discs_.empty() && discs_.back().sorted > sorted) CutHidden(sorted);
    // Fully transparent (by colour, or a picture without a visible texel), or hidden: nothing
    // to draw, so its picture need not be decoded or uploaded yet.
    if (vertices_.empty() || vertices_.front().a == 0) continue;
    TextureId texture = NoTexture;
    if (quad.sprite) {
      if (quad.sprite != lastSprite) {
        lastSprite = quad.sprite;
        lastTexture = SpriteTexture(backend_, *quad.sprite);
      }
      texture = lastTexture;
      if (texture == NoTexture) continue;  // empty picture or failed upload: nothing to show
    }
    // One quad a draw: the batcher groups them by texture wherever the order allows.
    WorldDraw d{texture,
                static_cast<std::uint32_t>(worldVertices_.size()),
                static_cast<std::uint32_t>(vertices_.size()),
                static_cast<std::uint32_t>(worldIndices_.size()),
                static_cast<std::uint32_t>(indices_.size()),
                0,
                0};
    std::uint64_t h = Mix(Mix(0, texture), batcher_.UploadOf(texture));
    glm::vec2 mn(1e30f), mx(-1e30f);
    for (const RenderVertex& v : vertices_) {
      std::uint32_t words[5];
      static_assert(sizeof words == sizeof v);
      std::memcpy(words, &v, sizeof v);
      for (std::uint32_t w : words) h = Mix(h, w);
      mn = glm::min(mn, glm::vec2(v.x, v.y));
      mx = glm::max(mx, glm::vec2(v.x, v.y));
    }
    for (int i : indices_) h = Mix(h, static_cast<std::uint32_t>(i));
    d.signature = h;
    mn = glm::max(mn, glm::vec2(0)), mx = glm::min(mx, output);
    d.pixels = mx.x > mn.x && mx.y > mn.y ? (mx.x - mn.x) * (mx.y - mn.y) : 0;
    d.x0 = mn.x, d.y0 = mn.y, d.x1 = mx.x, d.y1 = mx.y;
    worldVertices_.insert(worldVertices_.end(), vertices_.begin(), vertices_.end());
    worldIndices_.insert(worldIndices_.end(), indices_.begin(), indices_.end());
    worldDraws_.push_back(d);
  }
}

void RenderSystem::FindHidingDiscs(const glm::mat4& worldToPixels) {
  discs_.clear();
  if (!trim_) return;
  for (std::size_t sorted = 0; sorted < keys_.size(); ++sorted) {
    const WorldQuad& quad = quads_[keys_[sorted].index];
    if (!quad.sprite || ColorByte(quad.color.a) != 255) continue;
    const SpriteCover* cover = quad.sprite->cover();
    if (!cover || cover->solidRadius <= 0 || cover->width <= 0 || cover->height <= 0) continue;
    const glm::vec2 size = quad.sprite->boundsSize();
    const glm::vec2 centre = -quad.sprite->pivot * size + size * 0.5f;
    const glm::mat4 m = worldToPixels * quad.world;
    // The least a unit of the picture is stretched on screen (the smaller singular value).
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    const float least = std::sqrt(
        std::max(0.0f, 0.5f * (sum - std::sqrt(std::max(0.0f, sum * sum - 4 * det * det)))));
    const float perTexel = std::min(size.x / static_cast<float>(cover->width),
                                    size.y / static_cast<float>(cover->height));
    const float radius = cover->solidRadius * perTexel * least - 1;
    if (radius < MinHidingRadius) continue;
    discs_.push_back({sorted, glm::vec2(m * glm::vec4(centre, 0, 1)), radius});
  }
}

void RenderSystem::CutHidden(std::size_t sorted) {
  // Draws come as rects: four vertices (bottom-left, bottom-right, top-right, top-left) and six
  // indices each.
  if (vertices_.size() % 4 != 0 || indices_.size() != vertices_.size() / 4 * 6) return;
  // Bands of the disc, as fractions of its radius: the cut-out rects lie inside it and hold
  // nearly nine tenths of its area.
  static constexpr float Edges[] = {-0.95f, -0.8f, -0.55f, -0.2f, 0.2f, 0.55f, 0.8f, 0.95f};
  for (const HidingDisc& disc : discs_) {
    if (disc.sorted <= sorted) continue;
    cutVertices_.clear();
    const float r2 = disc.radius * disc.radius;
    for (std::size_t q = 0; q < vertices_.size(); q += 4) {
      const RenderVertex* v = &vertices_[q];
      const bool aligned = v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y &&
                           v[3].x == v[0].x && v[0].v == v[1].v && v[0].u == v[3].u &&
                           v[0].x != v[2].x && v[0].y != v[2].y;
      if (!aligned) {
        bool inside = true;
        for (int i = 0; i < 4; ++i) {
          const glm::vec2 p = glm::vec2(v[i].x, v[i].y) - disc.centre;
          inside = inside && p.x * p.x + p.y * p.y <= r2;
        }
        if (!inside) cutVertices_.insert(cutVertices_.end(), v, v + 4);
        continue;
      }
      const float x0 = std::min(v[0].x, v[2].x), x1 = std::max(v[0].x, v[2].x);
      const float y0 = std::min(v[0].y, v[2].y), y1 = std::max(v[0].y, v[2].y);
      const float du = (v[2].u - v[0].u) / (v[2].x - v[0].x);
      const float dv = (v[2].v - v[0].v) / (v[2].y - v[0].y);
      // A piece of the rect, its texture coordinates from the same two corners for every piece,
      // so pieces that meet share their edges' values exactly.
      auto piece = [&](float px0, float px1, float py0, float py1) {
        if (px0 >= px1 || py0 >= py1) return;
        auto at = [&](float x, float y) {
          RenderVertex out = v[0];
          out.x = x, out.y = y;
          out.u = v[0].u + (x - v[0].x) * du;
          out.v = v[0].v + (y - v[0].y) * dv;
          cutVertices_.push_back(out);
        };
        at(px0, py1), at(px1, py1), at(px1, py0), at(px0, py0);
      };
      float open = y0;  // the top of the full-width part not yet sent
      for (std::size_t i = 0; i + 1 < std::size(Edges); ++i) {
        const float b0 = disc.centre.y + Edges[i] * disc.radius;
        const float b1 = disc.centre.y + Edges[i + 1] * disc.radius;
        const float e = std::max(Edges[i] * Edges[i], Edges[i + 1] * Edges[i + 1]);
        const float half = disc.radius * std::sqrt(1 - e);
        const float h0 = disc.centre.x - half, h1 = disc.centre.x + half;
        const float top = std::max(b0, y0), bottom = std::min(b1, y1);
        if (top >= bottom || h0 >= x1 || h1 <= x0) continue;
        piece(x0, x1, open, top);
        piece(x0, std::max(x0, h0), top, bottom);
        piece(std::min(x1, h1), x1, top, bottom);
        open = bottom;
      }
      if (open == y0) {
        cutVertices_.insert(cutVertices_.end(), v, v + 4);
      } else {
        piece(x0, x1, open, y1);
      }
    }
    vertices_.swap(cutVertices_);
  }
  indices_.clear();
  for (std::size_t q = 0; q < vertices_.size(); q += 4)
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(static_cast<int>(q) + i);
}

bool RenderSystem::ChooseLayer(Color clear) {
  const glm::ivec2 size = backend_.OutputSize();
  std::uint64_t frameKey =
      Mix(Mix(0, static_cast<std::uint32_t>(size.x)), static_cast<std::uint32_t>(size.y));
  for (float c : {clear.r, clear.g, clear.b, clear.a}) frameKey = Mix(frameKey, ColorByte(c));
  // The draws that match last frame's, from the first on.
  const std::size_t n = worldDraws_.size();
  const std::size_t lastCount = lastSignatures_.size();
  const bool sameFrame = frameKey == lastFrameKey_;
  std::size_t same = 0;
  if (sameFrame)
    while (same < n && same < lastSignatures_.size() &&
           worldDraws_[same].signature == lastSignatures_[same])
      ++same;
  lastFrameKey_ = frameKey;
  lastSignatures_.resize(n);
  ages_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    lastSignatures_[i] = worldDraws_[i].signature;
    ages_[i] = i < same ? std::min(ages_[i] + 1, LayerStableFrames) : 0;
  }
  // Something it shows has changed: mended in place, or dropped. A layer of another clear colour
  // or size cannot be mended.
  repairDue_ = false;
  if (layered_ > 0 && (!sameFrame || layered_ > layerDraws_.size()))
    layered_ = 0;
  else if (layered_ > 0 && layerOn_ && !PlanRepair(lastCount))
    layered_ = 0;

  // Ages never grow along the list: the stable start ends at the first draw too young.
  stableDraws_ = 0;
  float stablePixels = 0, layeredPixels = 0;
  while (stableDraws_ < n && ages_[stableDraws_] >= LayerStableFrames) {
    if (stableDraws_ < layered_) layeredPixels += worldDraws_[stableDraws_].pixels;
    stablePixels += worldDraws_[stableDraws_].pixels;
    ++stableDraws_;
  }
  if (!layerOn_ || stableDraws_ <= layered_) return false;
  const float screen = static_cast<float>(size.x) * static_cast<float>(size.y);
  if (stablePixels < MinLayerScreens * screen) return false;
  return layered_ == 0 || stablePixels - layeredPixels >= MinLayerGrowthScreens * screen;
}

bool RenderSystem::PlanRepair(std::size_t lastCount) {
  const std::size_t held = layered_, n = worldDraws_.size();
  std::size_t head = 0;
  while (head < held && head < n && worldDraws_[head].signature == layerDraws_[head].signature)
    ++head;
  if (head == held) return true;  // it shows this frame's start as it is
  // The layer then holds as many draws as before, or as many more as this frame has more (the
  // change added or removed draws within it). The draws of the layer and of this frame's start
  // are matched in order (the longest common run of equal draws); every draw left unmatched on
  // either side lies within the rect to mend, and outside it the same draws blend in the same
  // order, as they did.
  struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void Add(float a, float b, float c, float d) {
      if (c <= a || d <= b) return;  // nothing on screen
      x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, c), y1 = std::max(y1, d);
    }
    float area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0; }
  };
  float best = -1;
  std::size_t bestLength = 0;
  Box bestBox;
  const std::size_t longer = held + n >= lastCount ? held + n - lastCount : 0;
  for (const std::size_t length : {held, longer}) {
    if (length <= head || length > n) continue;
    // Common runs of old[head..held) and new[head..length), from the end: run(i, j) for the
    // suffixes starting at i and j.
    const std::size_t a = held - head, b = length - head;
    if (a * b > MaxMatchedPairs) continue;  // a change that large is not mended
    common_.assign((a + 1) * (b + 1), 0);
    auto run = [&](std::size_t i, std::size_t j) -> std::uint16_t& {
      return common_[i * (b + 1) + j];
    };
    for (std::size_t i = a; i-- > 0;)
      for (std::size_t j = b; j-- > 0;)
        run(i, j) = layerDraws_[head + i].signature == worldDraws_[head + j].signature
                        ? static_cast<std::uint16_t>(run(i + 1, j + 1) + 1)
                        : std::max(run(i + 1, j), run(i, j + 1));
    Box box;
    std::size_t i = 0, j = 0;
    while (i < a || j < b) {
      if (i < a && j < b && layerDraws_[head + i].signature == worldDraws_[head + j].signature) {
        ++i, ++j;
      } else if (j == b || (i < a && run(i + 1, j) >= run(i, j + 1))) {
        const LayerDraw& d = layerDraws_[head + i++];
        box.Add(d.x0, d.y0, d.x1, d.y1);
      } else {
        const WorldDraw& d = worldDraws_[head + j++];
        box.Add(d.x0, d.y0, d.x1, d.y1);
      }
    }
    if (best < 0 || box.area() < best) best = box.area(), bestLength = length, bestBox = box;
    if (longer == held) break;
  }
  const glm::vec2 output = backend_.OutputSize();
  if (best < 0 || best > MaxRepairScreens * output.x * output.y) return false;
  layered_ = bestLength;
  repairDue_ = true;
  repair_ = {};
  if (best > 0) {
    // Whole pixels around the box: every pixel a changed draw may touch.
    const int x0 = std::max(0, static_cast<int>(std::floor(bestBox.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bestBox.y0)));
    const int x1 = std::min(static_cast<int>(output.x), static_cast<int>(std::ceil(bestBox.x1)));
    const int y1 = std::min(static_cast<int>(output.y), static_cast<int>(std::ceil(bestBox.y1)));
    if (x1 > x0 && y1 > y0) repair_ = {x0, y0, x1 - x0, y1 - y0};
  }
  return true;
}

void RenderSystem::KeepLayerDraws() {
  layerDraws_.resize(layered_);
  for (std::size_t i = 0; i < layered_; ++i) {
    const WorldDraw& d = worldDraws_[i];
    layerDraws_[i] = {d.signature, d.x0, d.y0, d.x1, d.y1};
  }
}

void RenderSystem::SendWorldDraws(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const WorldDraw& d = worldDraws_[i];
    batcher_.DrawTriangles(d.texture,
                           std::span(worldVertices_).subspan(d.firstVertex, d.vertexCount),
                           std::span(worldIndices_).subspan(d.firstIndex, d.indexCount));
  }
}

bool RenderSystem::AppendQuad(const WorldQuad& quad, const glm::mat4& worldToPixels,
                              glm::vec2 output) {
  glm::vec2 lo, hi;
  if (quad.sprite) {
    const glm::vec2 size = quad.sprite->boundsSize();
    lo = -quad.sprite->pivot * size;
    hi = lo + size;
  } else {
    hi = quad.size * 0.5f;
    lo = -hi;
  }
  const glm::mat4 m = worldToPixels * quad.world;
  // Corners in the order bottom-left, bottom-right, top-right, top-left of the picture.
  const glm::vec2 local[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  glm::vec2 px[4];
  glm::vec2 mn(1e30f), mx(-1e30f);
  for (int i = 0; i < 4; ++i) {
    px[i] = glm::vec2(m * glm::vec4(local[i], 0, 1));
    mn = glm::min(mn, px[i]);
    mx = glm::max(mx, px[i]);
  }
  if (mx.x < 0 || mx.y < 0 || mn.x > output.x || mn.y > output.y) return false;

  const std::uint8_t r = ColorByte(quad.color.r), g = ColorByte(quad.color.g),
                     b = ColorByte(quad.color.b), a = ColorByte(quad.color.a);
  const SpriteCover* cover = trim_ && quad.sprite ? quad.sprite->cover() : nullptr;
  // Drawn faintly, the faintest texels cannot show either.
  const bool faint = a <= FaintTint;
  const CoverUse use = cover ? ChooseCover(*cover, faint, m, px, output) : CoverUse::Whole;
  if (use == CoverUse::Whole) {
    // Image rows run top to bottom, so the picture's top edge samples v = 0.
    const float u0 = quad.flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float vTop = quad.flipY ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    glm::vec2 uvLo(u0, vBottom), uvHi(u1, vTop);
    // A picture stored trimmed in its atlas is drawn only where the atlas holds it.
    if (quad.sprite && quad.sprite->trimmed()) {
      glm::vec2 partLo = lo, partHi = hi;
      if (!quad.sprite->ClipToDrawn(partLo, partHi, uvLo, uvHi)) return true;
      const glm::vec2 part[4] = {partLo, {partHi.x, partLo.y}, partHi, {partLo.x, partHi.y}};
      for (int i = 0; i < 4; ++i) px[i] = glm::vec2(m * glm::vec4(part[i], 0, 1));
    }
    glm::vec2 uv[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    if (quad.sprite)
      for (glm::vec2& c : uv) c = quad.sprite->PageUv(c);
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i)
      vertices_.push_back({px[i].x, px[i].y, r, g, b, a, uv[i].x, uv[i].y});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    return true;
  }
  const TexelRect& single = faint ? cover->faintBounds : cover->bounds;
  if (single.area() == 0) return true;  // nothing in the picture can show

  // Only where the picture can show; every other pixel of the quad would blend with alpha 0.
  const Sprite& sprite = *quad.sprite;
  const glm::vec2 size = hi - lo;
  const float w = static_cast<float>(cover->width), h = static_cast<float>(cover->height);
  // The vertex at texel edge (tx, ty) of the picture, computed the same way wherever it is used,
  // so rects that share an edge share its exact positions.
  auto vertex = [&](int tx, int ty) {
    const float fu = static_cast<float>(tx) / w, fv = static_cast<float>(ty) / h;
    const glm::vec2 at{lo.x + size.x * (quad.flipX ? 1.0f - fu : fu),
                       lo.y + size.y * (quad.flipY ? fv : 1.0f - fv)};
    const glm::vec2 p = glm::vec2(m * glm::vec4(at, 0, 1));
    const glm::vec2 uv = sprite.PageUv({fu, fv});
    vertices_.push_back({p.x, p.y, r, g, b, a, uv.x, uv.y});
  };
  auto rect = [&](const TexelRect& t) {
    // Bottom-left, bottom-right, top-right, top-left on screen, as the whole quad's corners.
    const int left = quad.flipX ? t.x1 : t.x0, right = quad.flipX ? t.x0 : t.x1;
    const int bottom = quad.flipY ? t.y0 : t.y1, top = quad.flipY ? t.y1 : t.y0;
    const int base = static_cast<int>(vertices_.size());
    vertex(left, bottom);
    vertex(right, bottom);
    vertex(right, top);
    vertex(left, top);
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  };
  if (use == CoverUse::Rects) {
    for (const TexelRect& t : cover->rects) {
      const TexelRect kept{std::max(t.x0, single.x0), std::max(t.y0, single.y0),
                           std::min(t.x1, single.x1), std::min(t.y1, single.y1)};
      if (kept.x0 < kept.x1 && kept.y0 < kept.y1) rect(kept);
    }
  } else {
    rect(single);
  }
  return true;
}

RenderSystem::CoverUse RenderSystem::ChooseCover(const SpriteCover& cover, bool faint,
                                                 const glm::mat4& m, const glm::vec2 (&corners)[4],
                                                 glm::vec2 output) {
  const TexelRect& single = faint ? cover.faintBounds : cover.bounds;
  if (single.area() == 0) return CoverUse::Bounds;  // nothing to draw
  // Screen pixels saved against the whole quad: by the one rect around the cover, or by all its
  // rects less what their further triangles cost. Pixels off the screen are never drawn, so the
  // saving counts by the share of the quad's box that is on screen.
  glm::vec2 mn = corners[0], mx = corners[0];
  for (const glm::vec2& c : corners) mn = glm::min(mn, c), mx = glm::max(mx, c);
  const glm::vec2 box = mx - mn;
  const glm::vec2 seen = glm::min(mx, output) - glm::max(mn, glm::vec2(0));
  const float onScreen = box.x > 0 && box.y > 0
                             ? std::max(0.0f, seen.x) * std::max(0.0f, seen.y) / (box.x * box.y)
                             : 0;
  const glm::vec2 e1 = corners[1] - corners[0], e2 = corners[3] - corners[0];
  const float whole = static_cast<float>(cover.width) * static_cast<float>(cover.height);
  const float perTexel = std::abs(e1.x * e2.y - e1.y * e2.x) * onScreen / whole;
  const float bySingle = (whole - static_cast<float>(single.area())) * perTexel;
  float byRects = -1;
  // Rects meet in T-junctions, which rasterise without gaps or double blends only along exact
  // horizontal and vertical edges: an axis-aligned picture.
  if (cover.rects.size() > 1 && m[0][1] == 0 && m[1][0] == 0)
    byRects = (whole - static_cast<float>(cover.area())) * perTexel -
              static_cast<float>(cover.rects.size() - 1) * PixelsPerExtraRect;
  // The one rect costs no more than the whole quad; a saving of a few pixels is not worth
  // drawing them with other rounding.
  if (std::max(bySingle, byRects) < MinPixelsSaved) return CoverUse::Whole;
  return byRects > bySingle ? CoverUse::Rects : CoverUse::Bounds;
}

}  // namespace orv
