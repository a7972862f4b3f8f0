/*
 * Plays the board through real frames, from drawing a piece to the end of a run. The centre circle
 * holds the current piece and a preview; a tap on a board circle reserves slots at once, the piece
 * then flies for some frames, and its landing brings the points, any completion and the next
 * piece. Fill and SetCurrentPiece set up a position directly, and StartPlay comes first where a
 * current piece is needed. Area weights, the multiplier, the explosion colour, the warp flag and
 * the time scale outlive a single step, so tests that change them put them back.
 */
#include <limits>

#include <glm/geometric.hpp>

#include "effects/space_fx.h"
#include "engine/anim/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/board_fixture.h"

namespace orv::test {
namespace {

TEST(SlotIndex, RoundsHalvesToEvenAndWraps) {
  Engine engine;
  struct Case {
    float degrees;
    int slot;
  };
  // The slot is the angle divided by 60, rounded with halves going to the even number, then
  // wrapped into 0 to 5. So 90 gives 1.5 and slot 2, 150 gives 2.5 and also slot 2, and 330 gives
  // 5.5, which rounds to 6 and wraps to 0. Likewise -60 becomes 5 and 420, being 7, becomes 1.
  const Case cases[] = {{0, 0},        {30, 0},  {90, 2}, {150, 2}, {210, 4},
                        {270, 4},      {330, 0}, {60, 1}, {300, 5}, {359.99f, 0},
                        {59.9999f, 1}, {-60, 5}, {420, 1}};
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("P");
    go->transform()->SetLocalRotation(c.degrees);
    EXPECT_EQ(MainCircle::SlotIndex(go->transform()), c.slot) << c.degrees;
  }
}

TEST_F(BoardTest, StartDrawsACurrentPieceAtSlotZeroAndATurnedPreview) {
  // The centre has one child of its own, so a count of 1 means that it holds no piece.
  EXPECT_EQ(centre()->childCount(), 1);  // no piece before play begins
  StartPlay();
  ASSERT_NE(currentPiece(), nullptr);
  EXPECT_EQ(MainCircle::SlotIndex(currentPiece()), 0);
  GameObject* preview = mainCircle()->nextSlice.Get();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->parent(), nullptr);
  EXPECT_FLOAT_EQ(preview->transform()->localScale().x, 0.7f);
  // A preview may be turned, but only by whole slots of 60 degrees.
  EXPECT_EQ(std::fmod(preview->transform()->rotation(), 60.0f), 0.0f);
}

TEST_F(BoardTest, TapTakesSlotsAtOnceAndThePieceFliesThenLands) {
  StartPlay();
  // Two slices starting at slot 5 wrap round the circle and take slots 5 and 0.
  SetCurrentPiece(2, 5);
  Transform* piece = currentPiece();
  circle(1)->OnTap();
  EXPECT_EQ(circle(1)->fullSlicesCount, 2);
  EXPECT_FALSE(circle(1)->isEmpty[5]);
  EXPECT_FALSE(circle(1)->isEmpty[0]);
  // The circle refuses further taps until the piece has landed.
  EXPECT_FALSE(circle(1)->isActive);
  EXPECT_EQ(centre()->childCount(), 1);  // the piece left the centre
  EXPECT_TRUE(piece->GetComponent<Slice>()->canMove);
  Frames(60);
  EXPECT_TRUE(circle(1)->isActive);
  EXPECT_EQ(piece->parent(), circle(1)->transform());
  EXPECT_EQ(piece->position(), circle(1)->transform()->position());
  EXPECT_EQ(piece->localScale(), glm::vec3(1));
  EXPECT_EQ(MainCircle::SlotIndex(piece), 5);  // the world turn survives the flight
  // One point per slice placed, at a multiplier of 1.
  EXPECT_EQ(scoreManager()->score, 2);
  EXPECT_NE(currentPiece(), nullptr);  // the next piece came with the landing
}

// The pulse ring rests at alpha 0 with its renderer off; a landing shows it for its fade only.
TEST_F(BoardTest, ThePulseRingIsDrawnOnlyWhileItPulses) {
  StartPlay();
  Frames(1);
  SpriteRenderer* ring = circle(1)->pulseRenderer.Get();
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->enabled());
  EXPECT_EQ(ring->color.a, 0);
  SetCurrentPiece(1, 0);
  circle(1)->OnTap();
  // Stops on the very frame of the landing, because the ring has to be seen at the start of its
  // fade. The limit keeps a piece that never lands from hanging the test.
  for (int i = 0; i < 120 && !circle(1)->isActive; ++i) Frames(1);
  ASSERT_TRUE(circle(1)->isActive);  // landed this frame: the pulse started
  EXPECT_TRUE(ring->enabled());
  EXPECT_GT(ring->color.a, 0.5f);
  Frames(60);  // well past the 0.45 s fade
  EXPECT_EQ(ring->color.a, 0);
  EXPECT_FALSE(ring->enabled());
}

TEST_F(BoardTest, NoFitLeavesEverythingAsItWas) {
  StartPlay();
  Fill(1, {0, 1});
  SetCurrentPiece(2, 5);  // walks slots 5 and 0: 0 is taken
  circle(1)->OnTap();
  EXPECT_EQ(circle(1)->fullSlicesCount, 2);
  // Slot 5 is free and is walked first, so this proves that no slot is taken until the whole piece
  // is known to fit.
  EXPECT_TRUE(circle(1)->isEmpty[5]);
  EXPECT_TRUE(circle(1)->isActive);
  EXPECT_NE(currentPiece(), nullptr);
}

TEST_F(BoardTest, TapsAreIgnoredDuringAWarpWhileAwaitingOrWithoutAPiece) {
  circle(1)->OnTap();  // no piece before play
  EXPECT_EQ(circle(1)->fullSlicesCount, 0);
  StartPlay();
  SpaceFX::Warping = true;
  circle(1)->OnTap();
  SpaceFX::Warping = false;
  EXPECT_EQ(circle(1)->fullSlicesCount, 0);
  SetCurrentPiece(1, 0);
  circle(1)->OnTap();
  // Slot 1 is free, so only the wait for the first piece can be the reason for refusing this tap.
  SetCurrentPiece(1, 1);
  circle(1)->OnTap();  // awaiting the first piece: ignored
  EXPECT_EQ(circle(1)->fullSlicesCount, 1);
}

TEST(Flight, TakesAFixedNumberOfFramesWhateverTheTimeScale) {
  struct Case {
    float distance;
    int landingFrame;
  };
  // A scale of 0 stops scaled time, yet the piece must still land on the same frame.
  for (float scale : {1.0f, 0.0f}) {
    // Five times the distance takes only eight frames more, 24 against 16, so the piece does not
    // move by a constant length per frame.
    for (const Case c : {Case{1, 16}, Case{3, 21}, Case{5, 24}}) {
      Engine engine;
      Time::SetTimeScale(scale);
      GameObject* target = GameObject::Create("Target");
      GameObject* piece = GameObject::Create("Piece");
      auto* slice = piece->AddComponent<Slice>();
      piece->transform()->SetPosition({0, c.distance, 0});
      slice->Move(glm::vec3(0), nullptr, nullptr, target->transform());
      int frame = 0;
      // canMove turns false on landing; the limit ends the loop if that never happens.
      while (slice->canMove && frame < 100) {
        engine.Frame(frame % 2 ? 0.5 : 0.001);  // frame time does not matter
        ++frame;
      }
      EXPECT_EQ(frame, c.landingFrame) << c.distance << " scale " << scale;
      EXPECT_EQ(piece->transform()->parent(), target->transform());
      // Reset within the loop, since the scale is shared state that would otherwise reach later
      // tests.
      Time::SetTimeScale(1);
    }
  }
}

TEST_F(BoardTest, CompletionClearsSelfAndNeighboursWithoutChaining) {
  StartPlay();
  Fill(1, {1, 2, 3, 4, 5});  // one slot left: slot 0
  Fill(2, {0, 1, 2, 3, 4});  // a neighbour with five slices
  Fill(3, {0});              // a neighbour of circle 2 only: must stay
  SetCurrentPiece(1, 0);
  TapAndLand(1);
  // Circles 2 and 6 are the neighbours of circle 1. They are cleared whatever they hold, five
  // slices or none, but their own neighbours are left alone, which is why circle 3 keeps its
  // slice.
  for (int k : {1, 2, 6}) {
    EXPECT_EQ(circle(k)->fullSlicesCount, 0) << k;
    for (bool free : circle(k)->isEmpty) EXPECT_TRUE(free);
  }
  EXPECT_EQ(circle(3)->fullSlicesCount, 1);
  // Placement 1, then one point per exploded slice: 6 on circle 1 and 5 on circle 2.
  EXPECT_EQ(scoreManager()->score, 1 + 6 + 5);
  // One completion earns three tokens, however many circles it clears.
  EXPECT_EQ(SaveSystem::Tokens(), 3);
  // The slot counts drop to 0 at once while the piece objects remain for a moment, so the two
  // disagree until the delayed removal.
  EXPECT_EQ(PiecesOn(1), 6);  // destroyed 0.1 s later, not at once
  Frames(8);
  EXPECT_EQ(PiecesOn(1), 0);
  EXPECT_EQ(PiecesOn(2), 0);
  EXPECT_EQ(PiecesOn(3), 1);
}

TEST_F(BoardTest, ACircleFillsOnlyOnTheLandingNotAtTheTap) {
  StartPlay();
  Fill(1, {1, 2, 3, 4, 5});
  SetCurrentPiece(1, 0);
  circle(1)->OnTap();
  // The reserved slot already counts, making six, but completion waits for the piece to arrive, so
  // no token is paid yet.
  EXPECT_EQ(circle(1)->fullSlicesCount, 6);
  EXPECT_EQ(SaveSystem::Tokens(), 0);
  Frames(30);
  EXPECT_EQ(circle(1)->fullSlicesCount, 0);
  EXPECT_EQ(SaveSystem::Tokens(), 3);
}

TEST_F(BoardTest, MultiplierScalesPlacementAndExplosions) {
  Areas::Current().scoreMultiplier = 3;
  StartPlay();
  Fill(1, {2, 3, 4, 5});
  Fill(2, {0, 1});
  SetCurrentPiece(2, 0);
  TapAndLand(1);
  // Placing two slices gives 2 * 3 = 6. The explosions cover six slices on circle 1, two on circle
  // 2 and none on circle 6, so 8 * 3 = 24, for a total of 30.
  EXPECT_EQ(scoreManager()->score, 2 * 3 + (6 + 2 + 0) * 3);
  // The multiplier applies to points but not to tokens.
  EXPECT_EQ(SaveSystem::Tokens(), 3);
  Areas::Current().scoreMultiplier = 1;
}

TEST_F(BoardTest, ReviveClearExplodesWithoutScoreOrToken) {
  StartPlay();
  Fill(4, {0, 1, 2});
  // The argument false asks for the explosion without the reward; the slots are freed just the
  // same.
  circle(4)->ResetSlices(false);
  EXPECT_EQ(circle(4)->fullSlicesCount, 0);
  EXPECT_EQ(scoreManager()->score, 0);
  EXPECT_EQ(SaveSystem::Tokens(), 0);
  Frames(1);
  // One emitter for each of the three slices.
  EXPECT_EQ(FindObjectsOfType<ParticleEmitter>().size(), 3u);  // the effects still show
}

TEST_F(BoardTest, ExplosionColourIsReadAtExplosionTime) {
  StartPlay();
  Fill(5, {0});
  // Set after Fill has made the slice, so the test fails if a slice keeps the colour it saw when
  // it was created.
  Slice::explosionColor = Color(0.2f, 0.9f, 0.3f, 1);
  circle(5)->ResetSlices(true);
  Frames(1);
  auto emitters = FindObjectsOfType<ParticleEmitter>();
  ASSERT_EQ(emitters.size(), 1u);
  EXPECT_EQ(emitters[0]->startColor, Color(0.2f, 0.9f, 0.3f, 1));
  Slice::explosionColor = White;
}

TEST_F(BoardTest, BoardTestEndsTheRunWhenNoCircleFits) {
  StartPlay();
  for (int k = 1; k <= 6; ++k) Fill(k, {0, 1, 2, 3, 4, 5});
  circle(6)->ResetSlices(false);
  // Circle 6 is emptied and refilled to leave a single gap of two slots; the other five circles
  // are full.
  Fill(6, {0, 1, 4, 5});  // slots 2 and 3 free
  SetCurrentPiece(2, 2);
  mainCircle()->nextSlice = Instantiate(Prefab::Load("Pieces/Piece2"), glm::vec3(0), 0.0f);
  // The centre's next offer is tested when it becomes current: index 2 fits, index 3 does not.
  EXPECT_TRUE(circle(6)->Fits(2, 2));
  // Index 3 needs slots 3 and 4, and 4 is taken.
  EXPECT_FALSE(circle(6)->Fits(3, 2));
  // Placing a current piece by hand does not run the end test; that happens in Spawn.
  EXPECT_FALSE(gameManager()->gameIsOver);
  SetCurrentPiece(2, 3);
  mainCircle()->Spawn();  // the preview (slot 0) becomes current: it does not fit either
  EXPECT_TRUE(gameManager()->gameIsOver);
  EXPECT_NE(currentPiece(), nullptr);  // the piece stays in the centre
}

TEST_F(BoardTest, WeightedChoiceFollowsTheAreaWeights) {
  StartPlay();
  auto sizesDrawn = [&](std::vector<int> weights, int draws) {
    Areas::Current().sizeWeights = std::move(weights);
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) {
      // Spawn turns the old preview into the current piece and draws a new preview. Counting the
      // new one means that each draw uses the weights just set, with no leftover from the previous
      // set.
      mainCircle()->Spawn();
      // A piece has one child per slice, so the child count is its size.
      counts[mainCircle()->nextSlice->childCount()]++;
      gameManager()->gameIsOver = false;
    }
    return counts;
  };
  // With no positive weight at all, the choice settles on size 1.
  EXPECT_EQ(sizesDrawn({0, 0, 0}, 30), (std::map<int, int>{{1, 30}}));
  // A weight missing from the end of the list counts as zero, so size 3 is never drawn.
  EXPECT_EQ(sizesDrawn({0, 5}, 30), (std::map<int, int>{{2, 30}}));
  // A negative weight counts as zero and does not reduce the total.
  EXPECT_EQ(sizesDrawn({-3, 0, 4}, 30), (std::map<int, int>{{3, 30}}));
  auto counts = sizesDrawn({17, 2, 1}, 2000);
  // The weights add up to 20, so size 1 is expected in 17/20 = 0.85 of the draws and size 2 in
  // 0.1. The margins are three or more standard deviations for 2000 draws.
  EXPECT_NEAR(counts[1] / 2000.0, 17.0 / 20, 0.03);
  EXPECT_NEAR(counts[2] / 2000.0, 2.0 / 20, 0.02);
  // Weights summing past the int range (set in code, beyond the bounds a record may carry) draw
  // without overflowing.
  const int huge = std::numeric_limits<int>::max();
  // Size 1 has weight 0 here, so a single draw of it would betray a sum that went wrong.
  EXPECT_EQ(sizesDrawn({0, huge, huge}, 40).count(1), 0u);
  Areas::Current().sizeWeights = {17, 2, 1};
}

TEST_F(BoardTest, DuplicateTemplatesCountOnceForWeightsTwiceWithoutThem) {
  MainCircle* mc = mainCircle();
  // Replaced before StartPlay, because the grouping by size checked below is in place once play
  // has begun.
  mc->slices = {Prefab::Load("Pieces/Piece1"), Prefab::Load("Pieces/Piece1"),
                Prefab::Load("Pieces/Piece2")};
  StartPlay();
  // The two equal templates share one entry, leaving one for size 1 and one for size 2.
  EXPECT_EQ(mc->slicesBySize.size(), 2u);
  // Without weights each template in the list is equally likely, so the duplicate counts: two of
  // the three have one slice, giving 2/3.
  Areas::Current().sizeWeights = {};
  int ones = 0;
  for (int i = 0; i < 3000; ++i) {
    mc->Spawn();
    ones += mc->nextSlice->childCount() == 1;
    gameManager()->gameIsOver = false;
  }
  EXPECT_NEAR(ones / 3000.0, 2.0 / 3, 0.03);
  Areas::Current().sizeWeights = {17, 2, 1};
}

TEST_F(BoardTest, LaterPiecesTakeEverySlotIndexEvenly) {
  StartPlay();
  int seen[6] = {};
  for (int i = 0; i < 1200; ++i) {
    mainCircle()->Spawn();
    ++seen[MainCircle::SlotIndex(mainCircle()->nextSlice->transform())];
    gameManager()->gameIsOver = false;
  }
  // About 200 of 1200 draws are expected per slot; the margin of 0.04 allows roughly 152 to 248.
  for (int s : seen) EXPECT_NEAR(s / 1200.0, 1.0 / 6, 0.04);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST_F(BoardTest, ACentreCircleWithoutTemplatesOffersNothingAndDoesNotCrash) {
  // Both lists are emptied before play starts, so the first draw has neither templates nor weights
  // to work with.
  mainCircle()->slices.clear();
  Areas::Current().sizeWeights = {};
  StartPlay();
  EXPECT_EQ(currentPiece(), nullptr);
  circle(1)->OnTap();  // nothing to send
  EXPECT_EQ(circle(1)->fullSlicesCount, 0);
  Areas::Current().sizeWeights = {17, 2, 1};
}

}  // namespace
}  // namespace orv::test
