#include "engine/render/page_packer.h"

#include <algorithm>

#include "engine/core/assert.h"

namespace orv {

namespace {

// Shelves are opened as tall as their first picture, rounded up to 8 texels, so labels of one
// font size share them.
int ShelfHeight(int h) { return (h + 7) / 8 * 8; }

// A shelf takes pictures it would have been opened for, or that fill two thirds of its height,
// or, once the page has no rows left for a new shelf, any picture it can hold.
bool ShelfSuits(int shelfHeight, int h, bool anyHeight) {
  return h <= shelfHeight &&
         (anyHeight || ShelfHeight(h) == shelfHeight || 3 * h >= 2 * shelfHeight);
}

}  // namespace

PagePacker::PagePacker(int width, int height, int maxPages)
    : width_(width), height_(height), maxPages_(maxPages) {}

bool PagePacker::Fits(int width, int height) const {
  const int w = width + 2 * Padding, h = height + 2 * Padding;
  return width > 0 && height > 0 && w <= width_ && 2 * h <= height_ &&
         static_cast<long>(w) * h * 4 <= static_cast<long>(width_) * height_;
}

bool PagePacker::PageInUse(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < pages_.size() &&
         pages_[static_cast<std::size_t>(index)].places > 0;
}

bool PagePacker::TakeGap(Shelf& shelf, int w, int& x) {
  // The narrowest gap that holds it, so wide gaps stay for wide pictures.
  auto best = shelf.gaps.end();
  for (auto it = shelf.gaps.begin(); it != shelf.gaps.end(); ++it)
    if (it->width >= w && (best == shelf.gaps.end() || it->width < best->width)) best = it;
  if (best == shelf.gaps.end()) return false;
  x = best->x;
  best->x += w;
  best->width -= w;
  if (best->width == 0) shelf.gaps.erase(best);
  return true;
}

bool PagePacker::AddToShelf(Page& page, int w, int h, bool anyHeight, int& x, int& y) {
  for (Shelf& shelf : page.shelves) {
    if (!ShelfSuits(shelf.height, h, anyHeight)) continue;
    if (TakeGap(shelf, w, x)) {
      y = shelf.y;
      return true;
    }
    if (shelf.end + w <= width_) {
      x = shelf.end;
      shelf.end += w;
      y = shelf.y;
      return true;
    }
  }
  return false;
}

bool PagePacker::AddOnPage(Page& page, int w, int h, int& x, int& y) {
  if (AddToShelf(page, w, h, false, x, y)) return true;
  const int height = std::min(ShelfHeight(h), height_);
  if (page.top + height > height_) return AddToShelf(page, w, h, true, x, y);
  page.shelves.push_back(Shelf{page.top, height, w, {}});
  x = 0;
  y = page.top;
  page.top += height;
  return true;
}

bool PagePacker::Add(int width, int height, Place& out) {
  if (!Fits(width, height)) return false;
  const int w = width + 2 * Padding, h = height + 2 * Padding;
  int x = 0, y = 0;
  int page = -1;
  for (std::size_t i = 0; i < pages_.size() && page < 0; ++i)
    if (pages_[i].places > 0 && AddOnPage(pages_[i], w, h, x, y)) page = static_cast<int>(i);
  // Then an empty page, opened before or new.
  for (std::size_t i = 0; i < pages_.size() && page < 0; ++i)
    if (pages_[i].places == 0 && AddOnPage(pages_[i], w, h, x, y)) page = static_cast<int>(i);
  if (page < 0) {
    if (static_cast<int>(pages_.size()) >= maxPages_) return false;
    pages_.emplace_back();
    if (!AddOnPage(pages_.back(), w, h, x, y)) return false;
    page = static_cast<int>(pages_.size()) - 1;
  }
  ORV_ASSERT(x >= 0 && y >= 0 && x + w <= width_ && y + h <= height_,
             "a place lies outside its page", false);
  ++pages_[static_cast<std::size_t>(page)].places;
  out = Place{page, x + Padding, y + Padding, width, height};
  return true;
}

TextureRegion RegionOnPage(TextureId page, const PagePacker::Place& place) {
  constexpr float w = TexturePageWidth, h = TexturePageHeight;
  return TextureRegion{page, place.x / w, place.y / h, place.width / w, place.height / h};
}

bool PagePacker::Remove(const Place& place) {
  if (!PageInUse(place.page)) return false;
  Page& page = pages_[static_cast<std::size_t>(place.page)];
  const int x = place.x - Padding, y = place.y - Padding, w = place.width + 2 * Padding;
  auto shelf = std::find_if(page.shelves.begin(), page.shelves.end(),
                            [y](const Shelf& s) { return s.y == y; });
  if (shelf == page.shelves.end()) return false;
  // A place given out by Add lies inside its shelf's used span.
  ORV_ASSERT(x >= 0 && x + w <= shelf->end, "a removed place lies past its shelf", false);
  if (x + w == shelf->end) {
    // The last place of the shelf: the shelf just gets shorter, past a gap before it too.
    shelf->end = x;
    if (!shelf->gaps.empty() && shelf->gaps.back().x + shelf->gaps.back().width == x) {
      shelf->end = shelf->gaps.back().x;
      shelf->gaps.pop_back();
    }
  } else {
    // Back into the gaps, joined with its neighbours.
    auto at = std::lower_bound(shelf->gaps.begin(), shelf->gaps.end(), x,
                               [](const Gap& g, int v) { return g.x < v; });
    // Freed twice, or never given out: it would overlap a gap already free.
    ORV_ASSERT((at == shelf->gaps.end() || x + w <= at->x) &&
                   (at == shelf->gaps.begin() || (at - 1)->x + (at - 1)->width <= x),
               "a removed place is already free", false);
    at = shelf->gaps.insert(at, Gap{x, w});
    if (auto next = at + 1; next != shelf->gaps.end() && at->x + at->width == next->x) {
      at->width += next->width;
      shelf->gaps.erase(next);
    }
    if (at != shelf->gaps.begin() && (at - 1)->x + (at - 1)->width == at->x) {
      (at - 1)->width += at->width;
      shelf->gaps.erase(at);
    }
  }
  // Empty shelves at the bottom give their rows back.
  while (!page.shelves.empty() && page.shelves.back().end == 0) {
    page.top = page.shelves.back().y;
    page.shelves.pop_back();
  }
  if (--page.places > 0) return false;
  page.shelves.clear();
  page.top = 0;
  return true;
}

}  // namespace orv
