/*
 * Checks the board as the game scene lays it out, without playing. The first test compares
 * positions and sprite sizes with the camera view at several aspects; the second checks the links,
 * children and components that the circles need for play.
 */
#include "engine/input/tap_area.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/board_fixture.h"

namespace orv::test {
namespace {

// Every circle of the board, and the preview spot, lie fully inside the view of phones in
// portrait: 9:16, 9:19.5 (the narrowest) and 3:4 (the widest).
TEST_F(BoardTest, EveryCircleIsFullyVisibleOnPortraitScreens) {
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  for (float aspect : {9.0f / 16.0f, 9.0f / 19.5f, 3.0f / 4.0f}) {
    camera->SetAspect(aspect);
    // Half the view on each axis. A circle is inside when its distance from the camera centre plus
    // its radius does not exceed this.
    const glm::vec2 half = camera->viewSize() * 0.5f;
    const glm::vec3 eye = camera->transform()->position();
    std::vector<GameObject*> circles = GameObject::FindGameObjectsWithTag("Circle");
    // The centre circle has a tag of its own, so it is added to the six board circles to make
    // seven.
    circles.push_back(GameObject::FindWithTag("MainCircle"));
    ASSERT_EQ(circles.size(), 7u);
    for (GameObject* c : circles) {
      const auto* base = c->GetComponent<SpriteRenderer>();
      ASSERT_NE(base, nullptr) << c->name();
      const glm::vec3 p = c->transform()->position();
      const float r = base->sprite->boundsSize().x * 0.5f;
      EXPECT_LE(std::abs(p.x - eye.x) + r, half.x) << c->name() << " at aspect " << aspect;
      EXPECT_LE(std::abs(p.y - eye.y) + r, half.y) << c->name() << " at aspect " << aspect;
    }
    const glm::vec3 preview = mainCircle()->nextSpawnPos->position();
    EXPECT_LE(std::abs(preview.y - eye.y) + 0.65f, half.y);
  }
  // Gives up the aspect forced in the loop; otherwise the last one, 3:4, would stay on the camera.
  camera->ResetAspect();
}

TEST_F(BoardTest, EachBoardCircleHasTwoNeighboursAndTheFixedChildren) {
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Circle")) {
    auto* c = go->GetComponent<Circle>();
    // Asserted before the loop so that indexes 0 and 1 exist. More than two neighbours are
    // allowed, but only the first two are examined.
    ASSERT_GE(c->neighbours.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(c->neighbours[static_cast<std::size_t>(i)]) << go->name();
      EXPECT_NE(c->neighbours[static_cast<std::size_t>(i)]->GetComponent<Circle>(), nullptr);
      EXPECT_NE(c->neighbours[static_cast<std::size_t>(i)].Get(), go);
    }
    // A landed piece becomes a child of its circle, so this exact count holds only while the board
    // is empty.
    ASSERT_EQ(go->childCount(), Circle::FixedChildren);
    Transform* middle = go->transform()->Find("MiddleCircle");
    ASSERT_NE(middle, nullptr);
    EXPECT_NE(middle->GetChild(0)->GetComponent<Animation>(), nullptr);
    // rfind with position 0 can match only at the start, which makes it a prefix test: one child
    // whose name begins with "Stroke" is enough.
    bool stroke = false;
    for (int i = 0; i < go->childCount(); ++i)
      stroke |= go->child(i)->name().rfind("Stroke", 0) == 0;
    EXPECT_TRUE(stroke);
    EXPECT_NE(go->GetComponent<TapArea>(), nullptr);
  }
}

}  // namespace
}  // namespace orv::test
