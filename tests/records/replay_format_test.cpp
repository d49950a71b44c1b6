// The kept ride's file: frames written as a ride goes come back frame by frame as they were;
// a ride kept by another build is refused as such before anything else is read; damage
// anywhere in a file is refused as damage, never read past and never half shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/replay.h"

namespace rs {
namespace {

struct KeptFrame {
  float dt = 0.0f;
  std::vector<ReplayAction> actions;
  std::vector<InputEvent> events;
};

InputEvent Touch(int id, TouchPhase phase, float x, float y) {
  InputEvent e{InputEvent::TouchEvent};
  e.id = id;
  e.phase = phase;
  e.position = Vec2(x, y);
  return e;
}

// 700 frames: runs of empty frames, a change of frame time, actions and events of each kind,
// and the hashes every ReplayFrameWriter::kHashEvery frames.
std::vector<KeptFrame> Frames() {
  std::vector<KeptFrame> frames(700, KeptFrame{1.0f / 60.0f, {}, {}});
  frames[0].actions.push_back({ReplayAction::Tap, "enterMotoButton", {}, 0.0f, 0.0f});
  frames[90].actions.push_back({ReplayAction::Press, "forward", {}, 0.0f, 0.0f});
  frames[90].actions.push_back({ReplayAction::Joystick, {}, {}, 0.25f, -1.0f});
  frames[91].events.push_back(Touch(3, TouchPhase::Began, 100.5f, 700.25f));
  frames[92].events.push_back(Touch(3, TouchPhase::Moved, 140.0f, 690.0f));
  frames[93].events.push_back(Touch(3, TouchPhase::Ended, 140.0f, 690.0f));
  InputEvent key{InputEvent::Key};
  key.name = "w";
  key.down = true;
  frames[94].events.push_back(key);
  InputEvent pad{InputEvent::PadAxis};
  pad.value = -0.5f;
  frames[94].events.push_back(pad);
  frames[95].actions.push_back({ReplayAction::Type, "betField", "100", 0.0f, 0.0f});
  for (size_t i = 400; i < 420; ++i) frames[i].dt = 0.017578125f;  // a live frame time
  frames[699].actions.push_back({ReplayAction::Release, "forward", {}, 0.0f, 0.0f});
  return frames;
}

Replay Kept(const std::vector<KeptFrame>& frames) {
  ReplayFrameWriter w;
  uint64_t hashes = 0;
  for (const KeptFrame& f : frames) {
    w.BeginFrame(f.dt);
    for (const auto& a : f.actions) w.Action(a);
    for (const auto& e : f.events) w.Event(e);
    w.EndFrame([&] { return 1000 + ++hashes; });
  }
  Replay r;
  r.build = ReplayGameBuild();
  r.title = "Último passeio";
  r.watchFrom = 2.0;
  ReplayFrameWriter::Stream s = w.Snapshot();
  r.frames = s.frames;
  r.seconds = s.seconds;
  r.stream = std::move(s.bytes);
  r.start.scene = "Game";
  r.start.seed = 0x1234567890abcdefull;
  r.start.time = 12.5;
  r.start.accumulator = 0.013;
  r.start.screenWidth = 1280;
  r.start.screenHeight = 720;
  r.start.store = {{"Money", 1500}, {"Custom0", std::string("1|2|#FF0000")}};
  return r;
}

TEST(ReplayFormat, AKeptRideReadsBackFrameByFrame) {
  const std::vector<KeptFrame> frames = Frames();
  const std::string bytes = EncodeReplay(Kept(frames));
  auto read = DecodeReplay(bytes);
  ASSERT_TRUE(std::holds_alternative<Replay>(read)) << std::get<ReplayRefusal>(read).detail;
  const Replay& r = std::get<Replay>(read);
  EXPECT_EQ(r.title, "Último passeio");
  EXPECT_EQ(r.frames, 700u);
  EXPECT_EQ(r.start.seed, 0x1234567890abcdefull);
  EXPECT_EQ(r.start.accumulator, 0.013);
  ASSERT_EQ(r.start.store.size(), 2u);
  EXPECT_EQ(std::get<std::string>(r.start.store[1].second), "1|2|#FF0000");
  EXPECT_LT(bytes.size(), 400u) << "700 quiet frames pack into a few hundred bytes";

  ReplayFrameReader reader(r.stream);
  float dt = 0.0f;
  std::vector<ReplayAction> actions;
  std::vector<InputEvent> events;
  std::vector<uint64_t> hashes;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_TRUE(reader.Next(dt, actions, events)) << i << " " << reader.error();
    EXPECT_EQ(dt, frames[i].dt) << i;
    ASSERT_EQ(actions.size(), frames[i].actions.size()) << i;
    for (size_t k = 0; k < actions.size(); ++k) {
      EXPECT_EQ(actions[k].kind, frames[i].actions[k].kind) << i;
      EXPECT_EQ(actions[k].name, frames[i].actions[k].name) << i;
      EXPECT_EQ(actions[k].text, frames[i].actions[k].text) << i;
      EXPECT_EQ(actions[k].y, frames[i].actions[k].y) << i;
    }
    ASSERT_EQ(events.size(), frames[i].events.size()) << i;
    for (size_t k = 0; k < events.size(); ++k) {
      EXPECT_EQ(events[k].kind, frames[i].events[k].kind) << i;
      EXPECT_EQ(events[k].name, frames[i].events[k].name) << i;
      EXPECT_EQ(events[k].down, frames[i].events[k].down) << i;
      EXPECT_EQ(events[k].id, frames[i].events[k].id) << i;
      EXPECT_EQ(events[k].phase, frames[i].events[k].phase) << i;
      EXPECT_EQ(events[k].position, frames[i].events[k].position) << i;
      EXPECT_EQ(events[k].value, frames[i].events[k].value) << i;
    }
    if (auto h = reader.hashAfterFrame()) {
      EXPECT_EQ((i + 1) % ReplayFrameWriter::kHashEvery, 0u) << i;
      hashes.push_back(*h);
    }
  }
  EXPECT_FALSE(reader.Next(dt, actions, events));
  EXPECT_EQ(reader.error(), "");
  EXPECT_EQ(hashes, (std::vector<uint64_t>{1001, 1002}));
}

TEST(ReplayFormat, ARideKeptByAnotherBuildIsRefusedAsSuch) {
  Replay r = Kept(Frames());
  r.build = "rodasolta 0123456789ab bullet 324/32 an older compiler";
  auto read = DecodeReplay(EncodeReplay(r));
  ASSERT_TRUE(std::holds_alternative<ReplayRefusal>(read));
  const ReplayRefusal& refused = std::get<ReplayRefusal>(read);
  EXPECT_EQ(refused.reason, ReplayRefusal::OtherBuild);
  EXPECT_EQ(refused.message, kReplayOtherBuildText);
  EXPECT_NE(refused.detail.find("0123456789ab"), std::string::npos) << refused.detail;
  // Even with its packed part damaged: the build is what the player is told about.
  std::string bytes = EncodeReplay(r);
  bytes.resize(bytes.size() - 10);
  read = DecodeReplay(bytes);
  ASSERT_TRUE(std::holds_alternative<ReplayRefusal>(read));
  EXPECT_EQ(std::get<ReplayRefusal>(read).reason, ReplayRefusal::OtherBuild);
}

TEST(ReplayFormat, DamageAnywhereIsRefusedCleanly) {
  const Replay kept = Kept(Frames());
  const std::string good = EncodeReplay(kept);
  auto refused = [](const std::string& bytes) {
    auto read = DecodeReplay(bytes);
    return std::holds_alternative<ReplayRefusal>(read) &&
           std::get<ReplayRefusal>(read).message == kReplayDamagedText;
  };
  EXPECT_TRUE(refused(""));
  EXPECT_TRUE(refused("RSRP"));
  EXPECT_TRUE(refused("PNG\x89 not a ride at all"));
  // Every cut short, and a flipped bit in every byte past the build's name.
  const size_t header = 4 + 1 + 1 + ReplayGameBuild().size();
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_TRUE(refused(good.substr(0, n))) << "cut at " << n;
  for (size_t i = header; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = char(bad[i] ^ 0x10);
    auto read = DecodeReplay(bad);
    // A flip in the title's letters or in the two times may still read (the times are
    // checked to be numbers), and so may one in the packing's unused last bits; anything
    // else must be refused.
    const size_t titleAndTimes = header + 1 + std::string("Último passeio").size() + 16;
    if (const Replay* r = std::get_if<Replay>(&read); r && i >= titleAndTimes) {
      EXPECT_EQ(r->stream, kept.stream) << "flip at " << i << " read as another ride";
    }
  }

  // A stream that reads but whose frames are cut or made up is refused too.
  Replay r = Kept(Frames());
  r.frames += 1;
  EXPECT_TRUE(refused(EncodeReplay(r))) << "another number of frames";
  r = Kept(Frames());
  r.stream.push_back('A');
  EXPECT_TRUE(refused(EncodeReplay(r))) << "a frame cut short";
  r = Kept(Frames());
  r.stream.push_back('Z');
  EXPECT_TRUE(refused(EncodeReplay(r))) << "an unknown token";
}

}  // namespace
}  // namespace rs
