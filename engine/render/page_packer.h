// PagePacker: places small pictures on shared pages, shelf by shelf, so a renderer can
// draw many of them from one texture. Each place has a border of `Padding` texels around the
// picture, which the caller fills with the picture's edge texels: linear filtering at an edge
// then reads exactly what a texture of its own clamps to. Freed places are reused (a label whose
// text changes usually lands where it was), and a page whose places are all free is reported
// empty, so its texture can go. Pure bookkeeping: no pixels, no renderer calls.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/render_backend.h"

namespace orv {

// The renderers' shared pages: 1024 × 512 texels (2 MB each), at most four open at once.
inline constexpr int TexturePageWidth = 1024;
inline constexpr int TexturePageHeight = 512;
inline constexpr int TexturePagesMax = 4;

class PagePacker {
 public:
  static constexpr int Padding = 1;

  // Where a picture lies: its page and its texels on it (the border lies around them).
  struct Place {
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0;
  };

  // Pages of width × height texels, at most maxPages of them at once.
  PagePacker(int width, int height, int maxPages);

  // Whether a width × height picture is small enough to share a page: at most half a page tall
  // and a quarter of its area, so one picture never crowds a page out.
  bool Fits(int width, int height) const;
  // A place for the picture: the first page with room, else a page opened for it. False when
  // it does not fit or every page is full.
  bool Add(int width, int height, Place& out);
  // Frees a place given by Add. True when its page is now empty; the page index may then be
  // given out again.
  bool Remove(const Place& place);

  // Pages opened (in use or not), and whether page `index` holds any place.
  std::size_t pageCount() const { return pages_.size(); }
  bool PageInUse(int index) const;

 private:
  struct Gap {
    int x, width;
  };
  struct Shelf {
    int y, height;
    int end = 0;            // texels used from the left
    std::vector<Gap> gaps;  // freed places before `end`, by x
  };
  struct Page {
    int places = 0;
    int top = 0;  // texels used from the top by shelves
    std::vector<Shelf> shelves;
  };

  bool AddOnPage(Page& page, int w, int h, int& x, int& y);
  bool AddToShelf(Page& page, int w, int h, bool anyHeight, int& x, int& y);
  static bool TakeGap(Shelf& shelf, int w, int& x);

  int width_, height_;
  int maxPages_;
  std::vector<Page> pages_;
};

// Where a picture at `place` on the renderers' page texture `page` lies (RenderBackend::RegionOf).
TextureRegion RegionOnPage(TextureId page, const PagePacker::Place& place);

}  // namespace orv
