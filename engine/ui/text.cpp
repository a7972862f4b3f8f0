/*
 * Turns a styled string into one image and draws it as a single quad. Populate asks Rebuild for an
 * up-to-date picture; Rebuild compares the current fields with the key of the last build and, when
 * they differ, lays the text out and has Paint fill the image. Paint reads the stored key and
 * layout, so both must be set before it runs. The pixels may be dropped while the image keeps its
 * size, and are then repainted from that same state. Layout sizes go through a separate cache in
 * Measured.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/outline.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_raster.h"
#include "engine/ui/ui_kinds.h"

namespace orv {

namespace {

// Text pictures share the backend's key space with sprites; the top bit keeps them apart.
std::uint64_t NextTextureKey() {
  // The increment comes first, so a key is never 0, the value the key fields use for "no texture".
  static std::uint64_t next = 0;
  return (std::uint64_t{1} << 63) | ++next;
}

// Clamping comes before the cast because a float outside the byte's range has no defined
// conversion. Rounding brings 50/255 back to exactly 50.
std::uint8_t Byte(float c) {
  return static_cast<std::uint8_t>(std::nearbyint(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

TextColor ToTextColor(const Color& c) {
  return TextColor{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// Copies `src` onto `dst` at (x, y) with "over" blending; `tint` replaces the colour when set.
void BlendOnto(Image& dst, const Image& src, int x, int y, const TextColor* tint) {
  // Pixels that land outside `dst` are skipped, so a copy may hang over an edge.
  for (int sy = 0; sy < src.height; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= dst.height) continue;
    for (int sx = 0; sx < src.width; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= dst.width) continue;
      const std::uint8_t* s = src.Pixel(sx, sy);
      int sa = s[3];
      if (tint) sa = (sa * tint->a + 127) / 255;
      // Skipping clear pixels also keeps the division below off zero: with `sa` at least 1, `outA`
      // is at least 255.
      if (sa == 0) continue;
      const int rgb[3] = {tint ? tint->r : s[0], tint ? tint->g : s[1], tint ? tint->b : s[2]};
      std::uint8_t* d = dst.Pixel(dx, dy);
      const int da = d[3];
      // The result's alpha times 255. The image holds straight alpha, so colours are weighted by
      // alpha and divided by it again. White at alpha 128 over black at 128 gives 32640 + 16256 =
      // 48896, hence colour 170 and alpha 192.
      const int outA = sa * 255 + da * (255 - sa);
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>((rgb[c] * sa * 255 + d[c] * da * (255 - sa) + outA / 2) /
                                         outA);
      d[3] = static_cast<std::uint8_t>((outA + 127) / 255);
    }
  }
}

const Outline* OutlineOf(const GameObject* go) {
  return FirstOfKind<const Outline>(go, UiKindOutline);
}

}  // namespace

Text::Text() { color = Color(50.0f / 255, 50.0f / 255, 50.0f / 255, 1); }

void Text::Reflect(FieldList& f) {
  Graphic::Reflect(f);
  f.Add("text", text);
  f.Add("fontSize", fontSize);
  f.AddEnum("alignment", alignment, TextAnchorNames());
  f.Add("bold", bold);
  f.Add("italic", italic);
  f.Add("richText", richText);
  f.AddEnum("horizontalOverflow", horizontalOverflow, {"Wrap", "Overflow"});
  f.AddEnum("verticalOverflow", verticalOverflow, {"Truncate", "Overflow"});
  f.Add("ellipsis", ellipsis);
  f.Add("bestFit", bestFit);
  f.Add("bestFitMinSize", bestFitMinSize);
  f.Add("bestFitMaxSize", bestFitMaxSize);
  f.Add("lineSpacing", lineSpacing);
  f.Add("outlineWidth", outlineWidth);
  f.Add("outlineColor", outlineColor);
}

void Text::OnDestroy() {
  // Two textures can be alive here: the current one and a replaced one still waiting for a draw to
  // free it.
  Engine* engine = this->engine();
  RenderSystem* render = engine ? RenderSystem::Of(*engine) : nullptr;
  if (!render) return;
  if (textureKey_) render->backend().ReleaseTexture(textureKey_);
  if (releaseKey_) render->backend().ReleaseTexture(releaseKey_);
}

float Text::ScaleFactor() const {
  const Canvas* c = canvas();
  return c ? c->scaleFactor() : 1;
}

// Takes the string as an argument because drawing passes Drawn() while measuring passes `text`.
std::vector<TextRun> Text::Runs(const std::string& source) const {
  return richText ? ParseRichText(source) : PlainTextRuns(source);
}

// The box comes in output pixels, but the font sizes stay in canvas units and the layout
// multiplies them by `scale`: size 14 at scale 2 is set at 28 pixels.
TextLayoutSettings Text::Settings(glm::vec2 pixels, float scale) const {
  TextLayoutSettings s;
  s.width = pixels.x;
  s.height = pixels.y;
  s.fontSize = fontSize;
  s.scale = scale;
  s.bold = bold;
  s.italic = italic;
  s.alignment = alignment;
  s.lineSpacing = lineSpacing;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.ellipsis = ellipsis;
  s.bestFit = bestFit;
  s.bestFitMin = bestFitMinSize;
  s.bestFitMax = bestFitMaxSize;
  return s;
}

// ---------------------------------------------------------------- picture cache

bool Text::KeyMatches(const Key& k, glm::vec2 rectSize, float scale) const {
  // Compares in place, so an unchanged label copies no string. Every field MakeKey stores must be
  // tested here too, or changing it would leave the old picture up. The Outline's values are read
  // only when there is one.
  const Outline* o = OutlineOf(gameObject());
  const bool effect = o != nullptr;
  return k.text == Drawn() && k.fontSize == fontSize && k.rgb == glm::vec3(color) &&
         k.alignment == alignment && k.bold == bold && k.italic == italic &&
         k.richText == richText && k.ellipsis == ellipsis && k.bestFit == bestFit &&
         k.horizontalOverflow == horizontalOverflow && k.verticalOverflow == verticalOverflow &&
         k.bestFitMinSize == bestFitMinSize && k.bestFitMaxSize == bestFitMaxSize &&
         k.lineSpacing == lineSpacing && k.outlineWidth == outlineWidth &&
         k.outlineColor == outlineColor && k.rectSize == rectSize && k.scale == scale &&
         k.effect == effect &&
         (!effect || (k.effectDistance == o->effectDistance && k.effectColor == o->effectColor));
}

Text::Key Text::MakeKey(glm::vec2 rectSize, float scale) const {
  Key k;
  k.text = Drawn();
  k.fontSize = fontSize;
  k.rgb = glm::vec3(color);
  k.alignment = alignment;
  k.bold = bold;
  k.italic = italic;
  k.richText = richText;
  k.ellipsis = ellipsis;
  k.bestFit = bestFit;
  k.horizontalOverflow = horizontalOverflow;
  k.verticalOverflow = verticalOverflow;
  k.bestFitMinSize = bestFitMinSize;
  k.bestFitMaxSize = bestFitMaxSize;
  k.lineSpacing = lineSpacing;
  k.outlineWidth = outlineWidth;
  k.outlineColor = outlineColor;
  k.rectSize = rectSize;
  k.scale = scale;
  if (const Outline* o = OutlineOf(gameObject())) {
    k.effect = true;
    k.effectDistance = o->effectDistance;
    k.effectColor = o->effectColor;
  }
  return k;
}

void Text::Rebuild(float scale) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const glm::vec2 rectSize = rt->rect().size;
  if (hasPicture_ && KeyMatches(built_, rectSize, scale)) return;
  // The key is stored before painting because Paint takes its colours and effect from it.
  // `hasPicture_` is set even if no line results, so an empty label is not laid out again each
  // frame.
  built_ = MakeKey(rectSize, scale);
  hasPicture_ = true;
  ++rebuilds_;

  const glm::vec2 pixels = glm::max(rectSize * scale, glm::vec2(0));
  const std::vector<TextRun> runs = Runs(Drawn());
  TextLayoutSettings settings = Settings(pixels, scale);
  layout_ = LayoutText(runs, settings);

  // Text that may overflow is laid out in a box grown around the rect by the alignment.
  const TextPivot pivot = PivotOf(alignment);
  // Whole pixels by which the text exceeds its box: a line of 130 in a box of 100.5 grows it by
  // 30. An ellipsis cuts lines to the width, so it rules out growing sideways.
  glm::vec2 grow(0);
  if (horizontalOverflow == HorizontalOverflow::Overflow && !ellipsis &&
      layout_.preferredWidth > pixels.x)
    grow.x = std::ceil(layout_.preferredWidth - pixels.x);
  if (verticalOverflow == VerticalOverflow::Overflow && layout_.preferredHeight > pixels.y)
    grow.y = std::ceil(layout_.preferredHeight - pixels.y);
  if (grow != glm::vec2(0)) {
    settings.width = pixels.x + grow.x;
    settings.height = pixels.y + grow.y;
    layout_ = LayoutText(runs, settings);
  }
  // Shifts the larger box so the aligned edge or centre stays put. With 30 pixels of growth,
  // centred text starts 15 further left and left-aligned text does not move; `pivot.y` is 1 at the
  // top, so top-aligned text grows only downwards.
  pictureTopLeft_ = glm::vec2(-std::round(grow.x * pivot.x), -std::round(grow.y * (1 - pivot.y)));

  // No backend is at hand here, so the old texture waits for Populate to free it. The test keeps a
  // key already waiting from being overwritten with 0.
  if (textureKey_) releaseKey_ = textureKey_;
  textureKey_ = 0;
  picture_ = Image{};
  if (layout_.lines.empty()) return;

  Paint();
  // Paint adds a margin of this offset on every side, so the corner moves out by as much and the
  // glyphs stay where they were.
  if (built_.effect)
    pictureTopLeft_ -= glm::vec2(EffectOffset(built_.effectDistance, built_.scale));
  textureKey_ = NextTextureKey();
}

// The sign is dropped because the copies go to both sides anyway. A distance of (1, -1) at scale
// 1.5 gives (2, 2).
glm::ivec2 Text::EffectOffset(glm::vec2 distance, float scale) {
  return {static_cast<int>(std::lround(std::abs(distance.x) * scale)),
          static_cast<int>(std::lround(std::abs(distance.y) * scale))};
}

// Uses only `built_` and `layout_`, not the live fields, so a later repaint gives the same pixels
// even if a field has changed since.
void Text::Paint() const {
  TextRasterStyle style;
  style.color = ToTextColor(Color(built_.rgb, 1));
  style.outlineWidth = built_.outlineWidth;
  style.outlineColor = ToTextColor(built_.outlineColor);
  Image fill = RasterizeText(layout_, style);
  if (!built_.effect) {
    picture_ = std::move(fill);
    return;
  }
  // Four copies offset by (±x, ±y) in the effect colour, then the text over them.
  const glm::ivec2 d = EffectOffset(built_.effectDistance, built_.scale);
  // Room for the offset on both sides: a 40 by 20 fill with offset (2, 2) needs 44 by 24. The
  // copies land at 0 or 4 on each axis and the text at 2.
  Image out = Image::Blank(fill.width + 2 * d.x, fill.height + 2 * d.y);
  const TextColor shade = ToTextColor(built_.effectColor);
  for (int sx : {1, -1})
    for (int sy : {1, -1}) BlendOnto(out, fill, d.x + sx * d.x, d.y + sy * d.y, &shade);
  BlendOnto(out, fill, d.x, d.y, nullptr);
  picture_ = std::move(out);
}

// Swapping with a new vector gives the memory back, which clear() would not. Width and height
// stay, and that is how picture() knows there is something to repaint.
void Text::PictureHeld() { std::vector<std::uint8_t>().swap(picture_.rgba); }

const Image& Text::picture() const {
  if (!picture_.Empty() && picture_.rgba.empty()) Paint();
  return picture_;
}

void Text::Populate(UiMesh& mesh, const UiDrawInfo& info) {
  // The fallback to 1 keeps the divisions by `scale` below valid.
  const float scale = info.scaleFactor > 0 ? info.scaleFactor : 1;
  Rebuild(scale);
  if (releaseKey_ && info.backend) {
    info.backend->ReleaseTexture(releaseKey_);
    releaseKey_ = 0;
  }
  if (picture_.Empty()) return;
  // The pixels are let go once the renderer holds them (PictureHeld), and painted again from
  // the layout should the renderer drop the texture (unused for long).
  if (TextureId held = NoTexture;
      info.backend && picture_.rgba.empty() && !info.backend->FindTexture(textureKey_, held))
    Paint();
  // `pictureTopLeft_` counts pixels downwards while the rect's y goes up, hence the subtraction.
  // At scale 2, an x of -30 puts the quad 15 units left of the rect.
  const UiRect r = rectTransform()->rect();
  const glm::vec2 topLeft(r.min.x + pictureTopLeft_.x / scale,
                          r.max().y - pictureTopLeft_.y / scale);
  const glm::vec2 size = glm::vec2(picture_.width, picture_.height) / scale;
  mesh.image = &picture_;
  mesh.textureKey = textureKey_;
  mesh.pixelSnap = true;
  // The picture holds the colour's RGB; its alpha applies here, so fades never re-rasterise.
  mesh.Add({topLeft.x, topLeft.y - size.y}, {topLeft.x + size.x, topLeft.y}, {0, 1}, {1, 0},
           Color(1, 1, 1, color.a));
}

// ---------------------------------------------------------------- layout

void Text::Measured() const {
  RectTransform* rt = rectTransform();
  const float scale = ScaleFactor();
  const float width = rt ? rt->rect().size.x : 0;
  Measure& m = measure_;
  if (m.width == width && m.scale == scale && m.text == text && m.fontSize == fontSize &&
      m.bold == bold && m.italic == italic && m.richText == richText &&
      m.lineSpacing == lineSpacing)
    return;
  m.text = text;
  m.fontSize = fontSize;
  m.bold = bold;
  m.italic = italic;
  m.richText = richText;
  m.lineSpacing = lineSpacing;
  m.scale = scale;
  m.width = width;
  // Preferred sizes are taken at the plain font size before any fitting or cutting, so best fit is
  // switched off to spare its search through sizes.
  TextLayoutSettings s = Settings(glm::vec2(std::max(0.0f, width * scale), 1e6f), scale);
  s.bestFit = false;
  s.ellipsis = false;
  s.verticalOverflow = VerticalOverflow::Overflow;
  const TextLayout l = LayoutText(Runs(text), s);
  m.preferredWidth = l.preferredWidth / scale;
  m.preferredHeight = l.preferredHeight / scale;
}

// Asking for one axis measures both, so the other axis is then answered from the cache while
// nothing changes.
float Text::PreferredSize(RectAxis axis) const {
  Measured();
  return axis == RectAxis::Horizontal ? measure_.preferredWidth : measure_.preferredHeight;
}

}  // namespace orv
