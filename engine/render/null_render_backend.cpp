/*
 * Hands out texture ids and records draws without rendering them. Pictures are looked up by key;
 * with pages on, PagePacker also gives those that fit a place on a shared page, which RegionOf
 * reports. A released picture loses its key at once but its place only in the next BeginFrame,
 * which also empties the recorded draws, vertices and indices. EndFrame only counts, so a frame's
 * records stay readable until the next one begins.
 */
#include "engine/render/null_render_backend.h"

#include <algorithm>

namespace orv {

NullRenderBackend::NullRenderBackend(int width, int height) { Resize(width, height); }

void NullRenderBackend::Resize(int width, int height) {
  size_ = {std::max(1, width), std::max(1, height)};
  PublishSize(size_);
}

TextureId NullRenderBackend::TextureFor(std::uint64_t key, const Image& image) {
  if (auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  // As a real upload: no pixels, no texture.
  if (image.Empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
    return NoTexture;
  // Pictures and pages take ids from one counter, so the two never coincide: on a new backend with
  // pages on, the first picture placed gets 1, its page 2 and the next picture 3.
  const TextureId id = nextId_++;
  PagePacker::Place place;
  // A picture the packer refuses gets no onPage_ entry, and RegionOf then reports it as its own
  // page.
  if (pagesOn_ && packer_.Add(image.width, image.height, place)) {
    const auto index = static_cast<std::size_t>(place.page);
    if (pageIds_.size() <= index) pageIds_.resize(index + 1, NoTexture);
    if (pageIds_[index] == NoTexture) pageIds_[index] = nextId_++;
    onPage_.emplace(id, OnPage{pageIds_[index], place});
  }
  byKey_.emplace(key, id);
  keyOf_.emplace(id, key);
  ++uploads_;
  return id;
}

TextureRegion NullRenderBackend::RegionOf(TextureId id) const {
  auto it = onPage_.find(id);
  if (it == onPage_.end()) return TextureRegion{id};
  return RegionOnPage(it->second.page, it->second.place);
}

void NullRenderBackend::SetTexturePages(bool on) {
  if (on == pagesOn_) return;
  pagesOn_ = on;
  // nextId_ keeps counting, so an id handed out before the switch is not given to a new picture.
  byKey_.clear();
  keyOf_.clear();
  onPage_.clear();
  pageIds_.clear();
  leaving_.clear();
  packer_ = PagePacker(TexturePageWidth, TexturePageHeight, TexturePagesMax);
}

std::size_t NullRenderBackend::pageCount() const {
  return static_cast<std::size_t>(std::count_if(pageIds_.begin(), pageIds_.end(),
                                                [](TextureId id) { return id != NoTexture; }));
}

bool NullRenderBackend::FindTexture(std::uint64_t key, TextureId& id) {
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return false;
  id = it->second;
  return true;
}

void NullRenderBackend::ReleaseTexture(std::uint64_t key) {
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return;
  // A picture on a page keeps its place until the next frame begins, as in GL.
  if (onPage_.count(it->second)) leaving_.push_back(it->second);
  keyOf_.erase(it->second);
  byKey_.erase(it);
}

void NullRenderBackend::BeginFrame(Color clear) {
  ++framesBegun_;
  for (const TextureId id : leaving_) {
    const PagePacker::Place place = onPage_.at(id).place;
    // Remove is true once the page's last picture has gone. Clearing the slot lowers pageCount()
    // and makes the next picture placed there take a fresh page id.
    if (packer_.Remove(place)) pageIds_[static_cast<std::size_t>(place.page)] = NoTexture;
    onPage_.erase(id);
  }
  leaving_.clear();
  clear_ = clear;
  clip_.reset();
  draws_.clear();
  vertices_.clear();
  indices_.clear();
}

void NullRenderBackend::SetClip(const PixelRect* clip) {
  if (clip)
    clip_ = *clip;
  else
    clip_.reset();
}

void NullRenderBackend::DrawTriangles(TextureId texture, std::span<const RenderVertex> vertices,
                                      std::span<const int> indices) {
  if (vertices.empty()) return;
  DrawCall call;
  call.texture = texture;
  // A texture released earlier in the frame has no entry left, so its draw keeps key 0.
  if (auto it = keyOf_.find(texture); it != keyOf_.end()) call.textureKey = it->second;
  call.firstVertex = vertices_.size();
  call.vertexCount = vertices.size();
  call.indexCount = indices.size();
  call.firstIndex = indices_.size();
  call.clip = clip_;
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  draws_.push_back(call);
}

std::size_t NullRenderBackend::TriangleCount() const {
  std::size_t n = 0;
  // Without indices the vertices count in threes: 6 vertices make 2 triangles, as do 4 vertices
  // with 6 indices.
  for (const DrawCall& d : draws_) n += (d.indexCount ? d.indexCount : d.vertexCount) / 3;
  return n;
}

bool NullRenderBackend::ReadPixels(Image& out) {
  out = Image::Blank(size_.x, size_.y);
  const std::uint8_t px[4] = {ColorByte(clear_.r), ColorByte(clear_.g), ColorByte(clear_.b),
                              ColorByte(clear_.a)};
  for (std::size_t i = 0; i < out.rgba.size(); i += 4)
    std::copy(px, px + 4, out.rgba.begin() + static_cast<long>(i));
  return true;
}

}  // namespace orv
