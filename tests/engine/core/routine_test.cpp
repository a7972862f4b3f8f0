/*
 * Checks how routines start, wait, nest, end and get cancelled. The routines of one component
 * append to its log, with the frame index where timing matters; the tests start them, step the
 * engine through the fixture and compare the log. Starting a routine runs its body up to the first
 * wait, so entries made before that wait are there before any frame has run. The log lives in the
 * component, so it can be read only while the object exists.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace orv::test {
namespace {

// The routines are member coroutines that use the component again after each wait, so none may be
// resumed once the component is gone.
class Sequencer : public Component {
  ORV_COMPONENT(Sequencer)

 public:
  std::vector<std::string> log;
  Routine Scaled(float s) {
    log.push_back("begin");
    co_await Seconds(s);
    log.push_back("scaled@" + std::to_string(Time::frameCount()));
  }
  Routine Real(float s) {
    co_await RealSeconds(s);
    log.push_back("real@" + std::to_string(Time::frameCount()));
  }
  Routine Frames() {
    co_await NextFrame();
    log.push_back("f1@" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("f2@" + std::to_string(Time::frameCount()));
  }
  Routine Inner() {
    log.push_back("inner");
    co_await NextFrame();
    log.push_back("inner-done");
  }
  Routine Outer() {
    co_await Inner();
    log.push_back("outer-done");
  }
  Routine EndsAtOnce() {
    log.push_back("ran");
    co_return;
  }
  // Each level awaits the next; the deepest waits a frame, then every level ends in turn.
  Routine Chain(int depth, int top) {
    // With Chain(2, 2) the calls go down to depth 0, which waits a frame and logs "bottom". Levels
    // 1 and 2 then end in turn, and only level 2 equals top, so "top" is logged once, at the very
    // end.
    if (depth == 0) {
      co_await NextFrame();
      log.push_back("bottom");
      co_return;
    }
    co_await Chain(depth - 1, top);
    if (depth == top) log.push_back("top");
  }
  // Starts another routine (which nests at once) from inside its own nested routine.
  Routine StartsAnother() {
    co_await Inner();
    // The new routine is started, not awaited: it runs to its first wait, then control comes back
    // here without waiting for its end.
    StartRoutine(Outer());
    log.push_back("after-start");
  }
};

TEST(Routines, ARoutineThatEndsAtOnceIsGoneAndItsStartReturnsSafely) {
  EngineFixture f;
  auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
  // The routine has already ended when StartRoutine returns, yet its id must still be handed back.
  // The second id differs, so the finished one was not given out again.
  const RoutineId first = s->StartRoutine(s->EndsAtOnce());
  const RoutineId second = s->StartRoutine(s->EndsAtOnce());
  EXPECT_NE(first, second);
  EXPECT_EQ(s->log, (std::vector<std::string>{"ran", "ran"}));
  EXPECT_EQ(f.engine.RoutineCount(), 0u);
}

TEST(Routines, BodyRunsAtOnceAndFrameWaitsResumeNextFrames) {
  EngineFixture f;
  auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
  s->StartRoutine(s->Frames());
  EXPECT_TRUE(s->log.empty());
  f.Frames(3);
  // The first frame has index 0, so the first wait resumes there and the second in frame 1. The
  // third frame finds nothing left to resume.
  EXPECT_EQ(s->log, (std::vector<std::string>{"f1@0", "f2@1"}));
}

TEST(Routines, ScaledWaitStopsUnderPauseRealWaitDoesNot) {
  EngineFixture f;
  auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
  Time::SetTimeScale(0);
  s->StartRoutine(s->Scaled(0.1f));
  s->StartRoutine(s->Real(0.1f));
  // 20 frames of 0.01 s give 0.2 s of real time, well past the 0.1 s wait, while scaled time
  // stands still at scale 0.
  f.Frames(20, 0.01);
  ASSERT_EQ(s->log.size(), 2u);  // "begin" and the real-time wait
  EXPECT_EQ(s->log[0], "begin");
  // rfind with position 0 is a prefix test. The frame index is left open because adding up steps
  // of 0.01 may round either way.
  EXPECT_EQ(s->log[1].rfind("real@", 0), 0u);
  Time::SetTimeScale(1);
  // 12 frames add about 0.12 s of scaled time, which leaves a margin over the 0.1 s wait for
  // rounding.
  f.Frames(12, 0.01);
  EXPECT_EQ(s->log.size(), 3u);
}

TEST(Routines, ScaledWaitResumesAtFirstFrameWithTimeReached) {
  EngineFixture f;
  auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
  s->StartRoutine(s->Scaled(0.75f));
  // frames of 0.25 s: time reaches 0.75 in frame index 2
  f.Frames(4, 0.25);
  // The steps 0.25, 0.5 and 0.75 are exact in binary, so this also pins the edge case: a wait ends
  // when the time equals its deadline, not only once it is past.
  EXPECT_EQ(s->log, (std::vector<std::string>{"begin", "scaled@2"}));
}

TEST(Routines, RealWaitCountsFromTheMomentItStartsWaiting) {
  EngineFixture f;
  auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
  s->StartRoutine(s->Real(1.0f));  // waits from realtime 0
  f.Frames(6, 0.25);               // deadline 1.0: reached in frame 3, not a poll later
  EXPECT_EQ(s->log, (std::vector<std::string>{"real@3"}));
}

TEST(Routines, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
  EngineFixture f;
  auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
  s->StartRoutine(s->Outer());
  EXPECT_EQ(s->log, (std::vector<std::string>{"inner"}));
  f.Frames(2);
  EXPECT_EQ(s->log, (std::vector<std::string>{"inner", "inner-done", "outer-done"}));
}

TEST(Routines, DeepNestingStartsAndEndsWithoutGrowingTheStack) {
  // Routines hand over to one another through the engine's resume loop, not by calling each
  // other, so a chain this deep neither starts nor ends recursively.
  constexpr int Depth = 50000;
  EngineFixture f;
  auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
  s->StartRoutine(s->Chain(Depth, Depth));
  // No level logs on the way down, so the log stays empty although all the levels have already
  // been entered.
  EXPECT_TRUE(s->log.empty());
  f.Frames(2);
  EXPECT_EQ(s->log, (std::vector<std::string>{"bottom", "top"}));
  EXPECT_EQ(f.engine.RoutineCount(), 0u);
}

TEST(Routines, ARoutineStartedFromANestedOneRunsAtOnceAndTheStarterGoesOn) {
  EngineFixture f;
  auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
  s->StartRoutine(s->StartsAnother());
  f.Frames(1);
  // In this one frame Inner ends, the starter goes on and starts Outer, whose own Inner logs
  // "inner" and waits, and then the starter logs "after-start".
  EXPECT_EQ(s->log, (std::vector<std::string>{"inner", "inner-done", "inner", "after-start"}));
  f.Frames(1);
  EXPECT_EQ(s->log, (std::vector<std::string>{"inner", "inner-done", "inner", "after-start",
                                              "inner-done", "outer-done"}));
}

TEST(Routines, EndWithTheirObject) {
  EngineFixture f;
  auto* go = GameObject::Create("S");
  auto* s = go->AddComponent<Sequencer>();
  s->StartRoutine(s->Scaled(1.0f));
  s->StartRoutine(s->Outer());
  // Outer and the Inner it awaits count as one routine, so the total is 2, not 3.
  EXPECT_EQ(f.engine.RoutineCount(), 2u);
  Destroy(go);
  f.Frames(1);
  // Neither go nor s may be used from here on, so the test asks the engine for the count.
  EXPECT_EQ(f.engine.RoutineCount(), 0u);
  f.Frames(100);  // nothing resumes on freed memory (ASan watches)
}

TEST(Routines, StopAllRoutinesCancelsPendingWaits) {
  EngineFixture f;
  auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
  s->StartRoutine(s->Frames());
  s->StopAllRoutines();
  f.Frames(3);
  // Frames() logs nothing before its first wait, so an empty log proves that the wait was
  // cancelled.
  EXPECT_TRUE(s->log.empty());
}

}  // namespace
}  // namespace orv::test
