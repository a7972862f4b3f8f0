// Text: a rich-text label drawn with the default font. Its picture is laid out and rasterised at
// the final pixel size (font size × the canvas scale factor) and kept, with its texture, until
// something that shows changes: the text, a style field, the colour's RGB, the rect's size, the
// scale factor or an Outline effect on the object. Nothing is allocated in frames where nothing
// changed. The colour's alpha, the button tint and group alphas apply when drawing, so fades
// never re-rasterise.
//
// Fields: text, fontSize (canvas units), color, alignment (nine anchors), bold, italic,
// richText (<b> <i> <size=N> <color=…> tags), horizontalOverflow (Wrap / Overflow),
// verticalOverflow (Truncate / Overflow), ellipsis, bestFit with bestFitMinSize / MaxSize,
// lineSpacing, outlineWidth (0..1, a stroke around the glyphs) and outlineColor.
// Overflowing text is drawn outside the rect, placed by the alignment.
// An Outline effect on the same object is drawn into the picture: four copies of the glyphs,
// offset diagonally by its distance, in its colour, behind the text.
// Layout: preferred width = the widest line unwrapped; preferred height = the lines wrapped at
// the rect's width.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/image.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_source.h"
#include "engine/ui/text_layout.h"

namespace orv {

class Text : public Graphic, public LayoutSource {
  ORV_COMPONENT(Text)

 public:
  Text();

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool italic = false;
  bool richText = true;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  bool ellipsis = false;
  bool bestFit = false;
  int bestFitMinSize = 10;
  int bestFitMaxSize = 40;
  float lineSpacing = 1;
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};
  // Drawn in place of `text` while not empty: a display-only layer (a number rolling to its
  // value). Layout sizes and everything that reads `text` keep using `text`. Not saved.
  std::string displayText;

  void Reflect(FieldList& f) override;
  void OnDestroy() override;
  void Populate(UiMesh& mesh, const UiDrawInfo& info) override;
  bool BakesEffects() const override { return true; }
  void PictureHeld() override;

  float PreferredSize(RectAxis axis) const override;

  // Brings the picture up to date for a scale factor (drawing does this itself).
  void Rebuild(float scaleFactor);
  // The current picture (straight-alpha RGBA, one texel per output pixel) and its layout. Its
  // pixels are let go once the renderer holds them, and painted again when asked for.
  const Image& picture() const;
  const TextLayout& layout() const { return layout_; }
  // The font size used after best fit.
  int fontSizeUsed() const { return layout_.fontSize; }
  // How many times the picture was rasterised (tests; benchmarks).
  long rebuildCount() const { return rebuilds_; }

 private:
  // Everything the picture depends on.
  struct Key {
    std::string text;
    int fontSize = 0;
    glm::vec3 rgb{0};
    TextAnchor alignment{};
    bool bold = false, italic = false, richText = false, ellipsis = false, bestFit = false;
    HorizontalOverflow horizontalOverflow{};
    VerticalOverflow verticalOverflow{};
    int bestFitMinSize = 0, bestFitMaxSize = 0;
    float lineSpacing = 0, outlineWidth = 0;
    Color outlineColor{0};
    glm::vec2 rectSize{0};
    float scale = 0;
    bool effect = false;
    glm::vec2 effectDistance{0};
    Color effectColor{0};
  };
  struct Measure {
    std::string text;
    int fontSize = 0;
    bool bold = false, italic = false, richText = false;
    float lineSpacing = 0, scale = 0, width = -1;
    float preferredWidth = 0, preferredHeight = 0;  // canvas units
  };

  bool KeyMatches(const Key& k, glm::vec2 rectSize, float scale) const;
  Key MakeKey(glm::vec2 rectSize, float scale) const;
  TextLayoutSettings Settings(glm::vec2 pixels, float scale) const;
  // Rasterises layout_ as built_ asks (colours, outline, effect copies) into picture_.
  void Paint() const;
  static glm::ivec2 EffectOffset(glm::vec2 distance, float scale);
  // The string drawn: displayText over text.
  const std::string& Drawn() const { return displayText.empty() ? text : displayText; }
  std::vector<TextRun> Runs(const std::string& source) const;
  void Measured() const;
  float ScaleFactor() const;

  Key built_;
  bool hasPicture_ = false;
  mutable Image picture_;
  TextLayout layout_;
  glm::vec2 pictureTopLeft_{0, 0};  // in pixels from the rect's top-left (right, down)
  std::uint64_t textureKey_ = 0;
  std::uint64_t releaseKey_ = 0;  // the previous picture's texture, freed at the next draw
  long rebuilds_ = 0;
  mutable Measure measure_;
};

}  // namespace orv
