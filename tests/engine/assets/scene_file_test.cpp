/*
 * Checks how JSON files under a content root become live scenes, prefabs, sprites and data
 * records, and how bad files are refused. Each fixture test writes its files into a temporary
 * folder, loads them through Resources or an Engine, then inspects the objects, the content
 * failure flag and the log lines. The root, the flag and the log buffer outlive a single test, so
 * the fixture resets them before each one. Component and record fields are matched by the names
 * given in Reflect, which also serve to turn values back into JSON.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/content_limits.h"
#include "engine/assets/field_json.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/assets/sprite.h"
#include "engine/core/event.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace orv {
namespace {

// Test component with a field for each kind of value the scenes below set: object and component
// references, a prefab, a sprite, a colour, a bounded integer and an event. The strings passed to
// f.Add are the JSON keys, so renaming one breaks the scene texts and the expected messages.
// clicks is left out of Reflect and changes only through Press.
class Holder : public Component {
  ORV_COMPONENT(Holder)

 public:
  std::vector<Ref<GameObject>> neighbours;
  Ref<Transform> centre;
  Ref<GameObject> piece;
  AssetPtr<Sprite> sprite;
  Color tint{1, 1, 1, 1};
  int count = 0;
  Event onClick;
  int clicks = 0;
  void Press() { ++clicks; }
  void Reflect(FieldList& f) override {
    f.Add("neighbours", neighbours);
    f.Add("centre", centre);
    f.Add("piece", piece);
    f.Add("sprite", sprite);
    f.Add("tint", tint);
    f.Add("count", count);
    // Applies to the field added just before it, so it must stay directly after count; this bound
    // is what makes -1 fail with "(0 to 10)".
    f.Limit(0, 10);
    f.Add("onClick", onClick);
  }
};

// Gives each test an empty content folder holding one sprite, Dot. The process id in the folder
// name keeps test processes running at once apart; tests within one process share the path, which
// is why SetUp deletes it first.
class ContentDir : public ::testing::Test {
 protected:
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("orv-content-" + std::to_string(::getpid()));
  void SetUp() override {
    // Scene files call this as "Holder.Press", the component type and the method name joined by a
    // dot.
    TypeRegistry::Register<Holder>().Method("Press", &Holder::Press);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Scenes");
    std::filesystem::create_directories(root / "Prefabs");
    Resources::SetContentRoot(root);
    ClearContentFailure();
    Log::TakeLines();
    Image img = Image::Blank(4, 2);
    SavePng(root / "Dot.png", img);
    Write("Dot.meta.json", R"({"pixelsPerUnit": 200, "pivot": [0.5, 0], "border": [1, 0, 1, 0]})");
  }
  void TearDown() override {
    Resources::SetContentRoot("content");
    Log::SetQuiet(false);
    std::filesystem::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call loads it. The parent folder must already exist, since a stream that fails to open
  // writes nothing and reports nothing.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
};

TEST_F(ContentDir, SceneFileBuildsObjectsWithReferencesAssetsAndCalls) {
  Write("Prefabs/Piece.json", R"({"objects": [{"name": "Piece", "children": [{"name": "S0"}]}]})");
  // Two siblings are called Circle: the plain path means the first, and [1], counted from zero,
  // the second, which is the inactive one.
  Write("Scenes/Game.json", R"({
    // comments are allowed
    "objects": [
      {"name": "Centre", "tag": "MainCircle", "transform": {"position": [0, 1, 0]}},
      {"name": "Board", "children": [
        {"name": "Circle", "components": [{"type": "Holder", "neighbours": ["#/Board/Circle[1]", "#/Centre"],
           "centre": "#/Centre", "piece": "prefab:Piece", "sprite": "sprite:Dot", "tint": "#FF000080",
           "count": 3, "onClick": [{"target": "#/Board/Circle", "call": "Holder.Press"}]}]},
        {"name": "Circle", "active": false}
      ]}
    ]})");
  Engine engine;
  Resources::Of(engine).root = root;
  engine.AddScene("Game", SceneFromFile("Scenes/Game"));
  engine.LoadSceneNow(0);
  ASSERT_FALSE(ContentFailed());
  GameObject* circle = GameObject::Find("/Board/Circle");
  ASSERT_NE(circle, nullptr);
  auto* h = circle->GetComponent<Holder>();
  ASSERT_EQ(h->neighbours.size(), 2u);
  EXPECT_EQ(h->neighbours[0]->Path(), "/Board/Circle[1]");
  EXPECT_FALSE(h->neighbours[0]->activeSelf());
  // The file names an object, but the field is a Ref<Transform>, so the reference resolves to that
  // object's transform.
  EXPECT_EQ(h->centre.Get(), GameObject::Find("/Centre")->transform());
  EXPECT_EQ(h->piece->name(), "Piece");
  EXPECT_FALSE(h->piece->inWorld());  // a template: never live
  EXPECT_FLOAT_EQ(h->sprite->pixelsPerUnit, 200.0f);
  EXPECT_EQ(h->sprite->pivot, glm::vec2(0.5f, 0));
  // The last two digits of #FF000080 are alpha: hex 80 is 128, giving 128/255, about 0.502.
  EXPECT_FLOAT_EQ(h->tint.a, 128.0f / 255.0f);
  EXPECT_EQ(h->count, 3);
  // The event's target is the object holding h, so one Invoke raises h's own clicks from 0 to 1.
  h->onClick.Invoke();
  EXPECT_EQ(h->clicks, 1);

  FieldList fields;
  h->Reflect(fields);
  EXPECT_EQ(FieldToJson(*fields.Find("piece")), "prefab:Piece");
  EXPECT_EQ(FieldToJson(*fields.Find("sprite")), "sprite:Dot");
  // Written back, an object reference is its path without the leading # used in the file.
  EXPECT_EQ(FieldToJson(*fields.Find("neighbours"))[1], "/Centre");

  GameObject* copy = Instantiate(h->piece.Get(), glm::vec3(0), 0);
  EXPECT_TRUE(copy->inWorld());
  EXPECT_EQ(copy->childCount(), 1);
}

// `depth` objects, each the only child of the one before.
std::string DeepTree(int depth) {
  // Each object opens a brace and a children list, so depth objects nest 2 * depth + 2 JSON
  // levels: 50000 objects make 100002. The second loop closes them in reverse, and the final "]}"
  // closes the outer list and object.
  std::string s = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) s += R"({"name": "A", "children": [)";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "]}";
}

TEST_F(ContentDir, ErrorsNameFileObjectAndFieldAndBuildNothing) {
  struct Case {
    std::string scene;
    std::string expected;
  };
  const std::string tooDeepJson =
      R"({"objects": [)" + std::string(100000, '[') + std::string(100000, ']') + "]}";
  // 2147483648 is one above the largest 32-bit int and is reported as such, before the 0 to 10
  // bound matters; 1e39 exceeds the largest float, about 3.4e38. The MaxObjectDepth + 1 tree must
  // stay within 128 JSON levels, at two per object, or the parser's message would come first.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "bogus": 1}]}]})",
       "content: Scenes/Game.json: object /A: component Holder: unknown field 'bogus'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "content: Scenes/Game.json: object /A: unknown component type 'Nope'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "x"}]}]})",
       "content: Scenes/Game.json: object /A: component Holder: field 'count': expected an "
       "integer, got \"x\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "centre": "#/Missing"}]}]})",
       "content: Scenes/Game.json: object /A: component Holder: field 'centre': no object "
       "#/Missing in this file"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "sprite": "sprite:../etc/passwd"}]}]})",
       "content: Scenes/Game.json: object /A: component Holder: field 'sprite': missing "
       "sprite:../etc/passwd"},
      {R"({"objects": [ {"name": "A",} ]})", "content: Scenes/Game.json: "},
      // Numbers that do not fit their field, and bounds a field declares.
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 2147483648}]}]})",
       "content: Scenes/Game.json: object /A: component Holder: field 'count': 2147483648 is out "
       "of range for a 32-bit integer"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "tint": [1e39, 0, 0]}]}]})",
       "content: Scenes/Game.json: object /A: component Holder: field 'tint': 1e+39 is out of "
       "range for a 32-bit float"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": -1}]}]})",
       "content: Scenes/Game.json: object /A: component Holder: field 'count': -1 is out of "
       "range (0 to 10)"},
      // Nesting: refused before anything is built, without deep recursion.
      {tooDeepJson, "content: Scenes/Game.json: line 1: nested deeper than 128 levels"},
      {DeepTree(50000), "content: Scenes/Game.json: line 1: nested deeper than 128 levels"},
      {DeepTree(MaxObjectDepth + 1), "content: Scenes/Game.json: object /A/A/A/A"},
      {R"({"objects": [{"name": "A", "children": 5}]})",
       "content: Scenes/Game.json: object /A: children must be a list"},
  };
  for (const Case& c : cases) {
    Write("Scenes/Game.json", c.scene);
    ClearContentFailure();
    // Drops earlier lines, so the count of one below belongs to this case alone.
    Log::TakeLines();
    Engine engine;
    Resources::Of(engine).root = root;
    engine.AddScene("Game", SceneFromFile("Scenes/Game"));
    engine.LoadSceneNow(0);
    EXPECT_TRUE(ContentFailed()) << c.expected;
    auto lines = Log::TakeLines();
    ASSERT_EQ(lines.size(), 1u) << c.expected;
    // rfind with position 0 matches only at the start, so expected is a prefix. The syntax error
    // case uses this to leave the parser's own wording open.
    EXPECT_EQ(lines[0].rfind(c.expected, 0), 0u) << lines[0];
    // Object A itself is well formed in several cases, yet a fault in its component or children
    // must still keep it out of the world.
    EXPECT_EQ(GameObject::Find("/A"), nullptr);
  }
}

TEST_F(ContentDir, ResourcePathsStayInsideTheContentFolder) {
  // "a/../Dot" would lead back inside the root and is still refused: the check goes by the path's
  // form, not by where it ends up.
  const char* unsafe[] = {"../Dot", "/etc/passwd", "a/../Dot", "C:\\x", "", "./Dot", "a//b"};
  for (const char* p : unsafe) {
    EXPECT_FALSE(Resources::IsSafePath(p)) << p;
    EXPECT_EQ(Resources::Load<Sprite>(p), nullptr) << p;
  }
  EXPECT_NE(Resources::Load<Sprite>("Dot"), nullptr);
  EXPECT_EQ(Resources::Load<Sprite>("Dot"), Resources::Load<Sprite>("Dot"));  // cached
  EXPECT_EQ(Resources::Load<Sprite>("Missing"), nullptr);
  // "Escape/passwd" has no suspicious part in its text, so only following the link shows that it
  // leaves the root.
  std::filesystem::create_symlink("/etc", root / "Escape");
  EXPECT_EQ(Resources::ResolveFile("Escape/passwd", {""}), std::nullopt);
  EXPECT_EQ(Resources::LoadAll<Sprite>("").size(), 0u);  // the empty folder name is refused too
}

// The # is required, followed by six digits, or eight with alpha. Either letter case is read,
// capitals are printed, and an opaque colour prints without its alpha.
TEST(HexColor, ParsesAndPrints) {
  Color c;
  EXPECT_TRUE(ParseHexColor("#FFD54A", c));
  EXPECT_EQ(ColorToHex(c), "FFD54A");
  EXPECT_TRUE(ParseHexColor("#ff000080", c));
  EXPECT_EQ(ColorToHex(c), "FF000080");
  EXPECT_FALSE(ParseHexColor("FFD54A", c));
  EXPECT_FALSE(ParseHexColor("#FFD54", c));
  EXPECT_FALSE(ParseHexColor("#GGGGGG", c));
}

}  // namespace
}  // namespace orv

#include "engine/assets/data_asset.h"

namespace orv {
namespace {

class Record : public DataAsset {
 public:
  // Matches the "type" value in the record files below.
  static constexpr const char* AssetKind = "TestRecord";
  std::string id;
  AssetPtr<Sprite> picture;
  void Reflect(FieldList& f) override {
    f.Add("id", id);
    f.Add("picture", picture);
  }
};

TEST_F(ContentDir, RecordsLoadTheirPicturesOnFirstUseAndReportMissingOnesAtOnce) {
  RegisterDataAsset<Record>();
  std::filesystem::create_directories(root / "Records");
  Write(
      "Records/a.json",
      R"({"type": "TestRecord", "id": "a", "picture": "sprite:Dot", "meta": {"id": "Identity"}})");
  Write("Records/b.json", R"({"type": "TestRecord", "id": "b", "picture": "sprite:Nope"})");
  Log::TakeLines();
  auto records = Resources::LoadAll<Record>("Records");
  ASSERT_EQ(records.size(), 1u);  // b names a missing picture: skipped with a warning
  auto lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("b.json: field 'picture': missing sprite:Nope"), std::string::npos)
      << lines[0];
  Record& a = *records[0];
  // meta is not among the fields Record reflects; it is reached through the DataAsset base.
  EXPECT_EQ(a.meta["id"], "Identity");
  EXPECT_EQ(a.picture.asset, nullptr);  // not read yet
  FieldList fields;
  a.Reflect(fields);
  // Comes before the first Get on purpose: the reference can be written back while the picture is
  // still unread.
  EXPECT_EQ(FieldToJson(*fields.Find("picture")), "sprite:Dot");
  ASSERT_NE(a.picture.Get(), nullptr);  // first use reads it
  // The record shares the sprite object that Resources hands out, not a second copy.
  EXPECT_EQ(a.picture.Get(), Resources::Load<Sprite>("Dot").get());
}

}  // namespace
}  // namespace orv
