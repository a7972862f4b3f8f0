#include "engine/render/frame_batcher.h"

#include <algorithm>

#include "engine/core/assert.h"

namespace orv {

namespace {

bool BoxesMeet(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1,
               float by1) {
  // Touching edges count: a pixel centre on a shared edge may belong to either side.
  return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

bool SameClip(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void FrameBatcher::BeginFrame(Color clear) {
  clips_.clear();
  clip_ = -1;
  vertices_.clear();
  indices_.clear();
  draws_.clear();
  batches_.clear();
  sent_ = received_ = dropped_ = 0;
  target_.BeginFrame(clear);
}

void FrameBatcher::SetClip(const PixelRect* clip) {
  if (!enabled_) {
    target_.SetClip(clip);
    return;
  }
  if (!clip) {
    clip_ = -1;
    return;
  }
  // The same rectangle again (a pass clipping as the one before) is the same clip.
  for (std::size_t i = 0; i < clips_.size(); ++i)
    if (SameClip(clips_[i], *clip)) {
      clip_ = static_cast<int>(i);
      return;
    }
  clips_.push_back(*clip);
  clip_ = static_cast<int>(clips_.size()) - 1;
}

void FrameBatcher::ReleaseTexture(std::uint64_t key) {
  // A picture on a shared page stays in place until the frame ends: held draws of it stay
  // right. A texture of its own goes at once, so what is held is sent first.
  TextureId id = NoTexture;
  const bool onPage =
      target_.FindTexture(key, id) && id != NoTexture && target_.RegionOf(id).page != id;
  if (!onPage) Flush();
  target_.ReleaseTexture(key);
}

void FrameBatcher::DrawTriangles(TextureId texture, std::span<const RenderVertex> vertices,
                                 std::span<const int> indices) {
  if (vertices.empty()) return;
  ++received_;
  if (!enabled_) {
    target_.DrawTriangles(texture, vertices, indices);
    ++sent_;
    return;
  }
  Box box{1e30f, 1e30f, -1e30f, -1e30f};
  bool seen = false;
  for (const RenderVertex& v : vertices) {
    box.x0 = std::min(box.x0, v.x);
    box.y0 = std::min(box.y0, v.y);
    box.x1 = std::max(box.x1, v.x);
    box.y1 = std::max(box.y1, v.y);
    seen = seen || v.a != 0;
  }
  // What can be covered: the output, and the clip when there is one.
  const glm::ivec2 size = target_.OutputSize();
  float lx0 = 0, ly0 = 0, lx1 = static_cast<float>(size.x), ly1 = static_cast<float>(size.y);
  if (clip_ >= 0) {
    const PixelRect& c = clips_[static_cast<std::size_t>(clip_)];
    lx0 = std::max(lx0, static_cast<float>(c.x));
    ly0 = std::max(ly0, static_cast<float>(c.y));
    lx1 = std::min(lx1, static_cast<float>(c.x + c.width));
    ly1 = std::min(ly1, static_cast<float>(c.y + c.height));
  }
  box = {std::max(box.x0, lx0), std::max(box.y0, ly0), std::min(box.x1, lx1),
         std::min(box.y1, ly1)};
  if (!seen || box.x0 >= box.x1 || box.y0 >= box.y1) {
    ++dropped_;
    return;
  }

  // A picture on a shared page is held as a draw of the page, so draws of one page can join.
  const TextureId page = target_.RegionOf(texture).page;
  Draw d{texture,
         clip_,
         box,
         static_cast<std::uint32_t>(vertices_.size()),
         static_cast<std::uint32_t>(vertices.size()),
         static_cast<std::uint32_t>(indices_.size()),
         0,
         -1};
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  if (indices.empty()) {
    for (std::size_t i = 0; i < vertices.size(); ++i) indices_.push_back(static_cast<int>(i));
  } else {
    // Indexes name this draw's vertices: one past them would read another draw's (or none).
    const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
    ORV_ASSERT(*low >= 0 && static_cast<std::size_t>(*high) < vertices.size(),
               "a draw's index names a vertex it does not have");
    indices_.insert(indices_.end(), indices.begin(), indices.end());
  }
  d.indexCount = static_cast<std::uint32_t>(indices_.size()) - d.firstIndex;
  const int index = static_cast<int>(draws_.size());
  draws_.push_back(d);

  // Walk back over the batches this draw would be sent before; stop at one it overlaps.
  int join = -1;
  const int stop = std::max(0, static_cast<int>(batches_.size()) - LookBack);
  for (int b = static_cast<int>(batches_.size()) - 1; b >= stop; --b) {
    const Batch& batch = batches_[static_cast<std::size_t>(b)];
    if (batch.texture == page && batch.clip == clip_) {
      join = b;
      break;
    }
    if (Overlaps(batch, box)) break;
  }
  if (join < 0) {
    batches_.push_back(Batch{page, clip_, box, index, index});
    return;
  }
  Batch& batch = batches_[static_cast<std::size_t>(join)];
  draws_[static_cast<std::size_t>(batch.last)].next = index;
  batch.last = index;
  batch.box = {std::min(batch.box.x0, box.x0), std::min(batch.box.y0, box.y0),
               std::max(batch.box.x1, box.x1), std::max(batch.box.y1, box.y1)};
}

bool FrameBatcher::Overlaps(const Batch& batch, const Box& box) const {
  if (!BoxesMeet(batch.box.x0, batch.box.y0, batch.box.x1, batch.box.y1, box.x0, box.y0, box.x1,
                 box.y1))
    return false;
  for (int i = batch.first; i >= 0; i = draws_[static_cast<std::size_t>(i)].next) {
    const Box& b = draws_[static_cast<std::size_t>(i)].box;
    if (BoxesMeet(b.x0, b.y0, b.x1, b.y1, box.x0, box.y0, box.x1, box.y1)) return true;
  }
  return false;
}

void FrameBatcher::Flush() {
  int sentClip = -2;  // unknown: the first batch always sets it
  for (const Batch& batch : batches_) {
    outVertices_.clear();
    outIndices_.clear();
    for (int i = batch.first; i >= 0; i = draws_[static_cast<std::size_t>(i)].next) {
      ORV_ASSERT(static_cast<std::size_t>(i) < draws_.size(), "a batch links past its draws");
      const Draw& d = draws_[static_cast<std::size_t>(i)];
      ORV_ASSERT(d.firstVertex + d.vertexCount <= vertices_.size() &&
                     d.firstIndex + d.indexCount <= indices_.size(),
                 "a held draw reaches past the frame's vertices");
      const int base = static_cast<int>(outVertices_.size());
      outVertices_.insert(outVertices_.end(), vertices_.begin() + d.firstVertex,
                          vertices_.begin() + d.firstVertex + d.vertexCount);
      // Mapped onto the page now, where the picture lies as the draws are sent.
      if (d.texture != batch.texture)
        MapToPage(target_.RegionOf(d.texture),
                  std::span(outVertices_).subspan(static_cast<std::size_t>(base)));
      for (std::uint32_t k = 0; k < d.indexCount; ++k)
        outIndices_.push_back(base + indices_[d.firstIndex + k]);
    }
    if (batch.clip != sentClip) {
      target_.SetClip(batch.clip >= 0 ? &clips_[static_cast<std::size_t>(batch.clip)] : nullptr);
      sentClip = batch.clip;
    }
    target_.DrawTriangles(batch.texture, outVertices_, outIndices_);
    ++sent_;
  }
  if (sentClip >= 0) target_.SetClip(nullptr);
  vertices_.clear();
  indices_.clear();
  draws_.clear();
  batches_.clear();
}

bool FrameBatcher::BeginLayer(Color clear) {
  Flush();
  return target_.BeginLayer(clear);
}

bool FrameBatcher::BeginLayerPart(const PixelRect& part, Color clear) {
  Flush();
  return target_.BeginLayerPart(part, clear);
}

void FrameBatcher::EndLayer() {
  Flush();
  target_.EndLayer();
}

void FrameBatcher::DrawLayer() {
  Flush();
  target_.DrawLayer();
  ++sent_;
}

bool FrameBatcher::ReadPixels(Image& out) {
  Flush();
  return target_.ReadPixels(out);
}

void FrameBatcher::EndFrame() {
  Flush();
  target_.EndFrame();
}

}  // namespace orv
