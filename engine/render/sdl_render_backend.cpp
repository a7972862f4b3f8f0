/*
 * Draws textured triangles through SDL's renderer, either into a window or, headless, into an
 * offscreen target texture. Pictures are looked up by a 64-bit key and become slots in slots_,
 * each with a texture of its own or a place on a shared page. BeginFrame advances the frame count
 * and only notes the clear, which the first draw, clip or read carries out; EndFrame presents or
 * syncs and now and then evicts pictures no longer looked up. Between the two, a cached layer can
 * be drawn once and copied into later frames. BeginLayer or BeginLayerPart, when it returns true,
 * must be closed by EndLayer before DrawLayer.
 */
#include "engine/render/sdl_render_backend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/log.h"

namespace orv {

// DrawTriangles hands RenderVertex arrays to SDL by reinterpret_cast, so size and field offsets
// must agree exactly; a change to either struct has to stop the build here.
static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(RenderVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(RenderVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

// Textures unused this many frames are freed (checked once a second at 60 frames a second);
// large ones (backgrounds of areas left behind) sooner, so memory stays flat over a journey.
constexpr std::uint64_t EvictAfterFrames = 600;
// A large texture last looked up at frame 100 survives the check at 180 (80 unused) and goes at
// 240 (140 unused). A small one stays until 720 (620 unused).
constexpr std::uint64_t EvictLargeAfterFrames = 120;
// 1,048,576 bytes, which a 512 × 512 RGBA picture reaches exactly; the comparison is >=, so it
// counts as large.
constexpr std::size_t LargeTextureBytes = std::size_t{1} << 20;
constexpr std::uint64_t EvictCheckEvery = 60;
constexpr std::uint64_t HeadlessSyncEvery = 4;  // frames

// SDL video, once started, stays up for the rest of the process, and so does the GL library in
// headless runs: backends come and go cheaply (tests make many), and GL drivers are never
// unloaded mid-run, which would also hide their allocations from leak reports.
bool StartSdlVideo(bool wantGl) {
  static bool videoUp = false;
  static bool glHeld = false;
  if (!videoUp) {
    // A failed start leaves videoUp false, so the next backend tries again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Warning(std::string("render: cannot start SDL video: ") + SDL_GetError());
      return false;
    }
    videoUp = true;
  }
  // Loading the GL library needs video up, hence the order. The reference taken here is never
  // given back, so destroying the last GL window does not unload the driver.
  if (wantGl && !glHeld)
    glHeld = SDL_GL_LoadLibrary(nullptr) == 0;  // failure: the software path says why
  return true;
}

// Works only before video first starts: SDL picks its video driver then, and StartSdlVideo starts
// it once per process. The override priority wins over a driver named in the environment.
void ChooseOffscreenVideo() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
}

// Returns -1 when SDL has no driver of that name. SDL_CreateRenderer reads -1 as "the first driver
// that suits the flags", so a caller that insists on this driver must check for it.
int FindRenderDriver(std::string_view name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
  }
  return -1;
}

}  // namespace

// ======================================================================== creation

bool SdlRenderBackend::StartVideo(bool headless) {
  // The hint has to be set before the video start it is meant to steer. GL is not asked for here;
  // Open takes hold of it later if it needs it.
  if (headless) ChooseOffscreenVideo();
  return StartSdlVideo(false);
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Create(const SdlRenderConfig& config) {
  std::unique_ptr<SdlRenderBackend> backend(new SdlRenderBackend());
  // When Open fails halfway, the destructor frees whatever window or renderer it had already made.
  if (!backend->Open(config)) return nullptr;
  return backend;
}

bool SdlRenderBackend::Open(const SdlRenderConfig& config) {
  headless_ = config.headless;
  if (headless_) ChooseOffscreenVideo();
  // Choosing a driver by name turns SDL's command batching off unless asked for.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (!StartSdlVideo(headless_ && !config.forceSoftware)) return false;
  // A width or height of zero or less falls back to the 540 × 960 that Screen starts with.
  const int w = config.width > 0 ? config.width : 540;
  const int h = config.height > 0 ? config.height : 960;

  // Keeps the reason GL failed, because later SDL calls on the way to the software renderer can
  // overwrite SDL_GetError().
  std::string glFailure;
  if (headless_) {
    if (!config.forceSoftware) {
      window_ =
          SDL_CreateWindow(config.title.c_str(), 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      if (!window_) glFailure = SDL_GetError();
      // Desktop GL is tried first, then GLES 2; the loop stops at the first renderer made, or at
      // once without a window.
      for (const char* name : {"opengl", "opengles2"}) {
        if (!window_ || renderer_) break;
        const int index = FindRenderDriver(name);
        // Skipped rather than passed on, since -1 would let SDL choose some other driver.
        if (index < 0) continue;
        renderer_ = SDL_CreateRenderer(window_, index,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) glFailure = SDL_GetError();
      }
      // A GL renderer that cannot make the offscreen target is useless headless, so it is dropped
      // like one that failed to start.
      if (renderer_ && !MakeTarget(w, h)) {
        glFailure = SDL_GetError();
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
      // The GL window goes too: the software path makes its own, without the OpenGL flag.
      if (!renderer_ && window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
      }
    }
    if (!renderer_) {
      window_ = SDL_CreateWindow(config.title.c_str(), 0, 0, w, h, SDL_WINDOW_HIDDEN);
      // Here a -1 from FindRenderDriver does no harm, as the software flag still narrows SDL's
      // choice.
      if (window_)
        renderer_ =
            SDL_CreateRenderer(window_, FindRenderDriver("software"), SDL_RENDERER_SOFTWARE);
      if (renderer_ && !MakeTarget(w, h)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
      if (renderer_ && !config.forceSoftware)
        Log::Warning("render: no OpenGL renderer (" + glFailure +
                     "), drawing with the software renderer");
    }
  } else {
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ && !config.forceSoftware) {
      // Vsync is a wish: if no renderer offers it, the next line tries an accelerated one without
      // it before software is considered.
      if (config.vsync)
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (!renderer_) {
        glFailure = SDL_GetError();
        Log::Warning("render: no accelerated renderer (" + glFailure +
                     "), drawing with the software renderer");
      }
    }
    if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) {
      // The size comes from the renderer's output, not from w and h: on a high-DPI display a
      // 540-point window may be 1080 pixels wide. Headless, MakeTarget has set the size already.
      OnWindowResized();
      float ddpi = 0;
      if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0)
        PublishDpi(ddpi);
    }
  }
  if (!renderer_) {
    Log::Warning(std::string("render: cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer_, &info);
  rendererName_ = info.name ? info.name : "unknown";
  // Either sign is enough: the flag or the driver's name.
  software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || rendererName_ == "software";
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

bool SdlRenderBackend::MakeTarget(int width, int height) {
  // The new target is made before the old one is destroyed, so a failure leaves the old target and
  // size_ in use.
  SDL_Texture* target =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!target) return false;
  if (target_) SDL_DestroyTexture(target_);
  target_ = target;
  SDL_SetRenderTarget(renderer_, target_);
  SetSize({width, height});
  return true;
}

SdlRenderBackend::~SdlRenderBackend() {
  // Textures go before the renderer, since SDL_DestroyRenderer frees the textures it still owns
  // and these pointers would then dangle.
  for (TextureSlot& slot : slots_)
    if (slot.texture) SDL_DestroyTexture(slot.texture);
  if (target_) SDL_DestroyTexture(target_);
  if (layer_) SDL_DestroyTexture(layer_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

// ======================================================================== size

void SdlRenderBackend::SetSize(glm::ivec2 size) {
  // Both the headless and the window path change the size through here, which keeps size_ and the
  // published size in step.
  size_ = size;
  PublishSize(size);
}

std::uint32_t SdlRenderBackend::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

glm::vec2 SdlRenderBackend::PixelsPerPoint() const {
  if (headless_ || !window_) return {1, 1};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // Avoids a division by zero for a window without area. Otherwise a 1080-pixel output on a
  // 540-point window gives 2.
  if (w <= 0 || h <= 0) return {1, 1};
  return {static_cast<float>(size_.x) / w, static_cast<float>(size_.y) / h};
}

void SdlRenderBackend::Resize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Warning("render: ignoring screen size " + std::to_string(width) + "x" +
                 std::to_string(height));
    return;
  }
  if (headless_) {
    if (!MakeTarget(width, height))
      Log::Warning(std::string("render: cannot resize the offscreen target: ") + SDL_GetError());
    SDL_SetWindowSize(window_, width, height);
    return;
  }
  SDL_SetWindowSize(window_, width, height);
  // The size is read back, because the window system may grant another one and pixels may differ
  // from points.
  OnWindowResized();
}

void SdlRenderBackend::OnWindowResized() {
  if (headless_) return;  // the target, not the window, sets the size
  int w = 0, h = 0;
  // A failed query or an empty output keeps the last good size.
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) SetSize({w, h});
}

// ======================================================================== textures

TextureId SdlRenderBackend::NewSlot() {
  // Ids are one-based: id n lives in slots_[n - 1], so the first slot made gets id 1. Freed ids
  // are handed out again, last freed first, so an id alone does not identify a picture over time.
  if (!freeSlots_.empty()) {
    const TextureId id = freeSlots_.back();
    freeSlots_.pop_back();
    return id;
  }
  slots_.emplace_back();
  return static_cast<TextureId>(slots_.size());
}

void SdlRenderBackend::FreeSlot(TextureId id) {
  // Only forgets the slot. Its texture must be destroyed or its place given up beforehand, as the
  // reset drops the pointer and the place.
  slots_[id - 1] = TextureSlot{};
  freeSlots_.push_back(id);
}

TextureId SdlRenderBackend::TextureFor(std::uint64_t key, const Image& image) {
  // A hit marks the picture as used this frame and ignores `image`, so changed pixels need a new
  // key or a ReleaseTexture first. A key remembered as failed returns NoTexture without another
  // try.
  if (auto it = byKey_.find(key); it != byKey_.end()) {
    if (it->second != NoTexture) slots_[it->second - 1].lastUsedFrame = frame_;
    return it->second;
  }
  // Pixel data shorter than width × height × 4 would make the upload read past its end. Nothing is
  // remembered, so the same key can succeed later with a whole image.
  if (image.Empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
    return NoTexture;
  // A picture that does not fit a page, or for which the packer finds no room, goes on to a
  // texture of its own.
  if (pagesOn_ && packer_.Fits(image.width, image.height))
    if (const TextureId id = AddToPage(key, image); id != NoTexture) return id;
  SDL_Texture* texture = NewTexture(image.width, image.height);
  if (!texture || SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4) != 0) {
    Log::Warning("render: cannot upload a " + std::to_string(image.width) + "x" +
                 std::to_string(image.height) + " texture: " + SDL_GetError());
    if (texture) SDL_DestroyTexture(texture);
    byKey_.emplace(key, NoTexture);  // remembered, so the warning comes once
    return NoTexture;
  }
  const TextureId id = NewSlot();
  bool opaque = true;
  // Looks at the alpha bytes only (3, 7, 11, ...) and stops at the first that is not 255.
  // DrawTriangles uses the result to skip blending.
  for (std::size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
  slots_[id - 1] = TextureSlot{texture, key, frame_, opaque, true, image.rgba.size()};
  slots_[id - 1].upload = ++uploads_;
  byKey_.emplace(key, id);
  return id;
}

SDL_Texture* SdlRenderBackend::NewTexture(int width, int height) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

void SdlRenderBackend::RemoveFromPage(const PagePacker::Place& place) {
  // Remove returns true only when the page has become empty; otherwise the page stays for its
  // other pictures.
  if (!packer_.Remove(place)) return;
  // The page's last picture: its texture goes too.
  TextureId& page = pageIds_[static_cast<std::size_t>(place.page)];
  SDL_DestroyTexture(slots_[page - 1].texture);
  FreeSlot(page);
  page = NoTexture;
  pageClosed_ = true;
}

TextureId SdlRenderBackend::AddToPage(std::uint64_t key, const Image& image) {
  PagePacker::Place place;
  if (!packer_.Add(image.width, image.height, place)) return NoTexture;
  const auto pageIndex = static_cast<std::size_t>(place.page);
  // pageIds_ is indexed by the packer's page number. NoTexture marks a page without a texture,
  // either never opened or closed since, and the texture is made on the next use.
  if (pageIds_.size() <= pageIndex) pageIds_.resize(pageIndex + 1, NoTexture);
  if (pageIds_[pageIndex] == NoTexture) {
    SDL_Texture* texture = NewTexture(TexturePageWidth, TexturePageHeight);
    if (!texture) {
      // Gives the place back directly: RemoveFromPage would try to destroy a page texture that
      // does not exist.
      packer_.Remove(place);
      return NoTexture;  // a texture of its own then
    }
    const TextureId page = NewSlot();
    TextureSlot& slot = slots_[page - 1];
    slot.texture = texture;
    slot.isPage = true;
    slot.bytes = std::size_t{4} * TexturePageWidth * TexturePageHeight;
    pageIds_[pageIndex] = page;
  }
  const TextureId page = pageIds_[pageIndex];
  // The picture with its border: every edge texel repeated once outwards, corners included.
  const int w = image.width, h = image.height, pw = w + 2 * PagePacker::Padding;
  const int ph = h + 2 * PagePacker::Padding;
  padded_.resize(static_cast<std::size_t>(pw) * ph * 4);
  for (int y = 0; y < ph; ++y) {
    // With a padding of 1 and h = 2, rows y = 0, 1, 2, 3 read source rows 0, 0, 1, 1. The border
    // keeps linear filtering at a picture's edge from mixing in its neighbour on the page.
    const int sy = std::clamp(y - PagePacker::Padding, 0, h - 1);
    const std::uint8_t* src = image.rgba.data() + static_cast<std::size_t>(sy) * w * 4;
    std::uint8_t* dst = padded_.data() + static_cast<std::size_t>(y) * pw * 4;
    // Texels a b c become a a b c c. The fixed 4-byte steps write one border texel per side, so
    // they match pw only while Padding is 1.
    std::memcpy(dst, src, 4);
    std::memcpy(dst + 4, src, static_cast<std::size_t>(w) * 4);
    std::memcpy(dst + 4 + static_cast<std::size_t>(w) * 4,
                src + static_cast<std::size_t>(w - 1) * 4, 4);
  }
  // `place` is the corner of the picture itself; the upload starts one padding further out to
  // include the border.
  const SDL_Rect rect{place.x - PagePacker::Padding, place.y - PagePacker::Padding, pw, ph};
  if (SDL_UpdateTexture(slots_[page - 1].texture, &rect, padded_.data(), pw * 4) != 0) {
    Log::Warning("render: cannot upload a " + std::to_string(w) + "x" + std::to_string(h) +
                 " picture to a page: " + SDL_GetError());
    RemoveFromPage(place);
    byKey_.emplace(key, NoTexture);
    return NoTexture;
  }
  const TextureId id = NewSlot();
  TextureSlot& slot = slots_[id - 1];
  slot.key = key;
  slot.lastUsedFrame = frame_;
  slot.bytes = image.rgba.size();
  slot.page = page;
  slot.place = place;
  slot.upload = ++uploads_;
  byKey_.emplace(key, id);
  return id;
}

bool SdlRenderBackend::FindTexture(std::uint64_t key, TextureId& id) {
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return false;
  // True means the key is known, not that there is a texture: for a failed upload `id` is
  // NoTexture. A lookup counts as use for eviction; DrawTriangles does not.
  id = it->second;
  if (id != NoTexture) slots_[id - 1].lastUsedFrame = frame_;
  return true;
}

TextureRegion SdlRenderBackend::RegionOf(TextureId id) const {
  if (id == NoTexture || id > slots_.size() || slots_[id - 1].page == NoTexture)
    return TextureRegion{id};
  return RegionOnPage(slots_[id - 1].page, slots_[id - 1].place);
}

void SdlRenderBackend::ReleaseTexture(std::uint64_t key) {
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return;
  if (const TextureId id = it->second; id != NoTexture) {
    TextureSlot& slot = slots_[id - 1];
    if (slot.page != NoTexture) {
      // Its place is given up when the next frame begins: until then no other picture is
      // written there, so draws of it made this frame stay right and nothing has to be sent
      // early (a label changing its text costs no extra call and no wait for the page).
      slot.leaving = true;
      leaving_.push_back(id);
    } else {
      SDL_DestroyTexture(slot.texture);
      FreeSlot(id);
    }
  }
  // Forgotten at once, even while the place waits in leaving_, so the same key can be uploaded
  // again this frame into a new slot. Erasing a failed key lets it be tried again.
  byKey_.erase(it);
}

void SdlRenderBackend::FreeLeavingPlaces() {
  for (const TextureId id : leaving_) {
    // The place is read before FreeSlot wipes it.
    RemoveFromPage(slots_[id - 1].place);
    FreeSlot(id);
  }
  leaving_.clear();
}

void SdlRenderBackend::ReleaseAll() {
  // Pages are slots as well, so this loop destroys them too; pictures on pages have no texture of
  // their own. Every id handed out before is void afterwards. uploads_ runs on, so upload numbers
  // are not repeated.
  for (TextureSlot& slot : slots_)
    if (slot.texture) SDL_DestroyTexture(slot.texture);
  slots_.clear();
  freeSlots_.clear();
  leaving_.clear();
  byKey_.clear();
  pageIds_.clear();
  packer_ = PagePacker(TexturePageWidth, TexturePageHeight, TexturePagesMax);
}

void SdlRenderBackend::SetTexturePages(bool on) {
  if (on == pagesOn_) return;
  // Everything is dropped on a switch, so callers must look up their textures again.
  ReleaseAll();
  pagesOn_ = on;
}

std::size_t SdlRenderBackend::PageCount() const {
  // Closed pages leave a NoTexture gap in pageIds_, so its size alone would count too many.
  return static_cast<std::size_t>(std::count_if(pageIds_.begin(), pageIds_.end(),
                                                [](TextureId id) { return id != NoTexture; }));
}

void SdlRenderBackend::EvictUnused() {
  // A page that closed (2 MB) counts as a large texture gone.
  bool large = pageClosed_;
  pageClosed_ = false;
  for (const TextureSlot& slot : slots_) {
    // Passes over free slots, pages (which close with their last picture) and leaving slots. The
    // key of a leaving slot may already belong to a newer upload, which a release by key would
    // wrongly drop.
    if ((!slot.texture && slot.page == NoTexture) || slot.isPage || slot.leaving) continue;
    const std::uint64_t unused = frame_ - slot.lastUsedFrame;
    const bool big = slot.bytes >= LargeTextureBytes;
    if (unused > EvictAfterFrames || (big && unused > EvictLargeAfterFrames)) {
      large = large || big;
      ReleaseTexture(slot.key);
    }
  }
#if defined(__GLIBC__)
  // The allocator keeps freed megabytes for reuse; a background left behind should give its
  // memory back to the system.
  if (large) malloc_trim(0);
#endif
}

// ======================================================================== frame

void SdlRenderBackend::BeginFrame(Color clear) {
  // Counted first, so lookups from here on carry the new frame's number.
  ++frame_;
  FreeLeavingPlaces();
  if (!headless_) {
    int w = 0, h = 0;
    // Catches an output that changed without a call to OnWindowResized, and publishes only a real
    // difference.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0 &&
        glm::ivec2(w, h) != size_)
      SetSize({w, h});
  } else {
    SDL_SetRenderTarget(renderer_, target_);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Cleared by the first thing drawn, unless that is the layer, which replaces every pixel.
  clear_ = clear;
  clearPending_ = true;
}

void SdlRenderBackend::ClearIfPending() {
  // Whatever draws to the frame or reads from it must come through here first, or it would meet
  // the previous contents.
  if (!clearPending_) return;
  clearPending_ = false;
  ClearTarget(clear_);
}

void SdlRenderBackend::ClearTarget(Color clear) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, ColorByte(clear.r), ColorByte(clear.g), ColorByte(clear.b),
                         ColorByte(clear.a));
  SDL_RenderClear(renderer_);
}

void SdlRenderBackend::SetClip(const PixelRect* clip) {
  ClearIfPending();
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect r{clip->x, clip->y, clip->width, clip->height};
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderBackend::DrawTriangles(TextureId texture, std::span<const RenderVertex> vertices,
                                     std::span<const int> indices) {
  // Returns before the clear, which stays pending for the next real draw.
  if (vertices.empty()) return;
  ClearIfPending();
  SDL_Texture* tex = nullptr;
  if (texture != NoTexture && texture <= slots_.size() && slots_[texture - 1].page != NoTexture) {
    // A picture on a page, drawn on its own: its coordinates mapped onto the page.
    const TextureRegion region = RegionOf(texture);
    // The nested call gets a page's id, and a page lies on no other page, so it goes one level
    // deep and mapped_ is not overwritten while in use.
    mapped_.assign(vertices.begin(), vertices.end());
    MapToPage(region, mapped_);
    DrawTriangles(region.page, mapped_, indices);
    return;
  }
  if (texture != NoTexture) {
    // An id whose slot has been freed draws nothing.
    if (texture > slots_.size() || !slots_[texture - 1].texture) return;
    TextureSlot& slot = slots_[texture - 1];
    tex = slot.texture;
    // An opaque picture drawn at full alpha replaces what is beneath exactly as blending would
    // (source × 1 + destination × 0), without reading the destination back.
    bool blend = !slot.opaque || !opaqueWithoutBlending_;
    // One vertex with alpha 128 is enough to need blending, even for an opaque picture. The mode
    // is remembered in the slot, so SDL is told only when it changes.
    for (std::size_t i = 0; i < vertices.size() && !blend; ++i) blend = vertices[i].a != 255;
    if (blend != slot.blending) {
      SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      slot.blending = blend;
    }
  }
  // Without a texture the vertex colours alone are drawn; without indices the vertices are taken
  // three by three in order.
  SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                     static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
                     static_cast<int>(indices.size()));
}

bool SdlRenderBackend::ReadPixels(Image& out) {
  // Reads the current target, and in a window must run before EndFrame, as the back buffer's
  // contents are undefined after presenting. `out` is resized even on failure, so only the return
  // value tells.
  ClearIfPending();
  const std::size_t bytes = static_cast<std::size_t>(size_.x) * size_.y * 4;
  out.width = size_.x;
  out.height = size_.y;
  out.rgba.resize(bytes);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                           size_.x * 4) != 0) {
    Log::Warning(std::string("render: cannot read back the frame: ") + SDL_GetError());
    return false;
  }
  return true;
}

void SdlRenderBackend::EndFrame() {
  ClearIfPending();
  if (headless_) {
    SDL_RenderFlush(renderer_);
    // Nothing presents offscreen, so the GL driver would queue frames without bound: wait for
    // the drawing every few frames, which keeps memory flat and lets the driver overlap the rest.
    // The first frame is waited for too: whoever waits for it (a console's first answer, a
    // screenshot tool) gets a finished picture.
    if (frame_ % HeadlessSyncEvery == 0 || frame_ == 1) Sync();
  } else {
    SDL_RenderPresent(renderer_);
  }
  // Runs at frames 60, 120, 180 and so on, after the frame's drawing is done.
  if (frame_ % EvictCheckEvery == 0) EvictUnused();
}

// ======================================================================== layer

std::uint64_t SdlRenderBackend::UploadOf(TextureId id) const {
  // Tells apart two pictures that had the same id one after the other, since each upload takes a
  // new number. An unknown id gives 0.
  return id != NoTexture && id <= slots_.size() ? slots_[id - 1].upload : 0;
}

bool SdlRenderBackend::BeginLayer(Color clear) {
  // A layer of another size is remade, never stretched.
  if (layer_ && layerSize_ != size_) ReleaseLayer();
  if (!layer_) {
    layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, size_.x,
                               size_.y);
    if (!layer_) return false;
    layerSize_ = size_;
    // Copied texel for pixel and replacing what is beneath.
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(layer_, SDL_ScaleModeNearest);
  }
  if (SDL_SetRenderTarget(renderer_, layer_) != 0) return false;
  // The frame's clear waits for the frame.
  frameClearPending_ = clearPending_;
  clearPending_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  ClearTarget(clear);
  return true;
}

bool SdlRenderBackend::BeginLayerPart(const PixelRect& part, Color clear) {
  // Needs a layer of the current size from an earlier BeginLayer; false means the whole layer has
  // to be drawn anew. Pixels outside the part are kept.
  if (!layer_ || layerSize_ != size_ || SDL_SetRenderTarget(renderer_, layer_) != 0) return false;
  frameClearPending_ = clearPending_;
  clearPending_ = false;
  const SDL_Rect r{part.x, part.y, part.width, part.height};
  SDL_RenderSetClipRect(renderer_, &r);
  // A clear ignores the clip: the part is filled with the clear colour, unblended, instead.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ColorByte(clear.r), ColorByte(clear.g), ColorByte(clear.b),
                         ColorByte(clear.a));
  SDL_RenderFillRect(renderer_, &r);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void SdlRenderBackend::EndLayer() {
  // Null stands for the window; headless, the frame is the offscreen target.
  SDL_SetRenderTarget(renderer_, headless_ ? target_ : nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  clearPending_ = frameClearPending_;
  frameClearPending_ = false;
}

void SdlRenderBackend::DrawLayer() {
  // Returns with the clear still pending, so a frame without a usable layer is cleared as usual.
  if (!layer_ || layerSize_ != size_) return;
  // Every pixel of the frame replaced: a clear still to come would be wasted.
  clearPending_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
}

void SdlRenderBackend::ReleaseLayer() {
  if (layer_) SDL_DestroyTexture(layer_);
  layer_ = nullptr;
  layerSize_ = {0, 0};
}

std::size_t SdlRenderBackend::LayerBytes() const {
  // A 540 × 960 layer takes 4 × 540 × 960 = 2,073,600 bytes.
  return layer_ ? std::size_t{4} * static_cast<std::size_t>(layerSize_.x) *
                      static_cast<std::size_t>(layerSize_.y)
                : 0;
}

void SdlRenderBackend::Sync() {
  ClearIfPending();
  std::uint8_t pixel[4];
  const SDL_Rect one{0, 0, 1, 1};
  // The pixel itself is thrown away: reading it back makes the call wait until the drawing before
  // it is finished.
  SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
}

}  // namespace orv
