// The wheelie records and the kept rides, played through the touch controls: the records
// follow scripted wheelies, stay after a restart and leave the pay-out alone; a ride kept from
// its inputs and watched again ends in the very state the ride ended in, without touching the
// player's save; rides kept by another build, or damaged, are refused with a message.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "records/replay.h"
#include "records/replay_director.h"
#include "records/state_hash.h"
#include "records/wheelie_record_keeper.h"
#include "support/game_session_test.h"

namespace rs {
namespace {

class RecordsScenario : public testing_game::GameSessionTest {
 protected:
  bool StartSeated() const override { return false; }

  static bool RecordsShown(const std::string& name) {
    const GameObject* o = Scene::Active()->FindObject(name);
    return o && o->activeInHierarchy();
  }
  static std::string RecordsText(const std::string& name) {
    const GameObject* o = Scene::Active()->FindObject(name);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  }
  static MotoController* RecordsRidden() {
    for (MotoController* m : Scene::Active()->ComponentsOfType<MotoController>())
      if (m->inMoto) return m;
    return nullptr;
  }
  void RecordsTap(const std::string& name) { ASSERT_EQ(Automation().tap(name), "") << name; }

  // Boards the bike the rider stands by, starts it and rolls off on the throttle.
  void RecordsBoardAndGo() {
    ASSERT_TRUE(RunUntil([] { return RecordsShown("enterMotoButton"); }, 1.0f));
    RecordsTap("enterMotoButton");
    ASSERT_TRUE(RunUntil([] { return ThirdPersonController::instance->inMoto; }, 2.5f));
    Run(0.2f);
    RecordsTap("engineButton");
    ASSERT_TRUE(RunUntil([] { return RecordsRidden()->statusEngine; }, 4.0f));
    ASSERT_EQ(Automation().press("forward", true), "");
    Run(1.5f);
  }
  // Holds a wheelie on the stick for about `seconds` on the rear wheel, the way a player
  // does (pull while the front is low), then lets the front down until it is paid.
  void RecordsWheelie(float seconds, float angle = 30.0f) {
    MotoController& bike = *RecordsRidden();
    bool pulling = false;
    float up = 0.0f;
    for (float t = 0.0f; t < seconds + 8.0f && up < seconds; t += testing_game::kFrame) {
      const bool pull = !bike.isOnWheelie || -bike.wheelieInclination < angle;
      if (pull != pulling) {
        ASSERT_EQ(Automation().joystick(0.0f, pull ? -1.0f : 0.0f), "");
        pulling = pull;
      }
      Step();
      if (bike.isOnWheelie) up += testing_game::kFrame;
    }
    ASSERT_EQ(Automation().joystick(0.0f, 0.0f), "");
    ASSERT_TRUE(RunUntil([&] { return bike.rewardGrau == 0.0f && !bike.isOnWheelie; }, 6.0f));
    Run(0.3f);
  }
};

TEST_F(RecordsScenario, RecordsFollowScriptedWheeliesStayAfterARestartAndLeaveThePayAlone) {
  RecordsBoardAndGo();
  MotoController& bike = *RecordsRidden();
  KeyValueStore& store = KeyValueStore::Get();

  // The first wheelie sets every record quietly; the money is the bike's own pay-out.
  float lastReward = 0.0f;
  const int before = store.GetInt("Money", 0);
  {
    bool pulling = false;
    for (int f = 0; f < 60 * 12 && !(lastReward > 0.0f && bike.rewardGrau == 0.0f); ++f) {
      const bool pull = !bike.isOnWheelie || -bike.wheelieInclination < 30.0f;
      const bool hold = f < 60 * 3;
      if ((pull && hold) != pulling) {
        pulling = pull && hold;
        ASSERT_EQ(Automation().joystick(0.0f, pulling ? -1.0f : 0.0f), "");
      }
      if (bike.rewardGrau > 0.0f) lastReward = bike.rewardGrau;
      Step();
    }
  }
  ASSERT_GT(lastReward, 1.0f) << "a wheelie worth a real or more";
  const int paid = store.GetInt("Money", 0) - before;
  EXPECT_EQ(paid, int(std::floor(lastReward)));
  const WheelieRecords first = WheelieRecords::Load(store);
  EXPECT_GT(first.longestMs, 1000);
  EXPECT_GT(first.heldAngle, 20);
  EXPECT_EQ(first.mostReais, paid);
  EXPECT_FALSE(RecordsShown("recordBanner")) << "the first records are set without a banner";

  // A longer wheelie beats the time (and so the money): the banner says which.
  Run(1.0f);
  RecordsWheelie(5.0f);
  const WheelieRecords second = WheelieRecords::Load(store);
  EXPECT_GT(second.longestMs, first.longestMs);
  EXPECT_GT(second.mostReais, first.mostReais);
  ASSERT_TRUE(RecordsShown("recordBanner"));
  const std::string banner = RecordsText("recordBannerText");
  EXPECT_NE(banner.find("Novo recorde!"), std::string::npos) << banner;
  EXPECT_NE(banner.find("Grau mais longo: " + LongestText(second.longestMs)), std::string::npos)
      << banner;
  Run(WheelieRecordKeeper::kBannerSeconds + 0.2f);
  EXPECT_FALSE(RecordsShown("recordBanner")) << "the banner goes by itself";

  // The pause menu lists them.
  RecordsTap("pauseButton");
  Run(0.5f);
  ASSERT_TRUE(RecordsShown("recordsCard"));
  EXPECT_EQ(RecordsText("recordLongest"), LongestText(second.longestMs));
  EXPECT_EQ(RecordsText("recordAngle"), AngleText(second.heldAngle));
  EXPECT_EQ(RecordsText("recordMoney"), MoneyRecordText(second.mostReais));

  // After a restart the records are the same, in the store and in the menu.
  session_->Finish();
  session_.reset();
  Options o;
  o.headless = true;
  o.scene = "Game";
  o.dataDir = (dir_ / "data").string();
  o.seconds = 60.0;
  session_ = std::make_unique<Session>(o);
  ASSERT_EQ(session_->Start(), 0);
  Step();
  const WheelieRecords again = WheelieRecords::Load(KeyValueStore::Get());
  EXPECT_EQ(again.longestMs, second.longestMs);
  EXPECT_EQ(again.heldAngle, second.heldAngle);
  EXPECT_EQ(again.mostReais, second.mostReais);
  RecordsTap("pauseButton");
  Run(0.5f);
  EXPECT_EQ(RecordsText("recordLongest"), LongestText(second.longestMs));
}

// A ride through the town on the controls alone: board, start, ride, a wheelie, a turn.
TEST_F(RecordsScenario, AKeptRideWatchedAgainEndsInTheRideStateAndLeavesTheSaveAlone) {
  RecordsBoardAndGo();
  RecordsWheelie(2.0f);
  ASSERT_EQ(Automation().joystick(0.6f, 0.0f), "");
  Run(1.5f);
  ASSERT_EQ(Automation().joystick(0.0f, 0.0f), "");
  ASSERT_EQ(Automation().press("forward", false), "");
  Run(1.0f);

  ReplayDirector& director = ReplayDirector::Get();
  ASSERT_TRUE(director.recording());
  const std::optional<Replay> ride = director.CurrentRide("test", 0.0);
  ASSERT_TRUE(ride);
  const uint64_t rideHash = PlayStateHash(Scene::Active());
  const int money = KeyValueStore::Get().GetInt("Money", 0);
  const WheelieRecords records = WheelieRecords::Load(KeyValueStore::Get());
  ASSERT_GT(money, 0);
  ASSERT_GT(ride->frames, uint32_t(600));
  std::printf("kept ride: %u frames, %.1f s, %zu bytes kept\n", ride->frames, ride->seconds,
              EncodeReplay(*ride).size());

  // Through the file, as it is kept.
  const auto read = DecodeReplay(EncodeReplay(*ride));
  ASSERT_TRUE(std::holds_alternative<Replay>(read));
  ASSERT_EQ(director.WatchRide(std::get<Replay>(read)), "");
  for (uint32_t f = 0; f < ride->frames; ++f) Step();
  ASSERT_TRUE(director.watching()) << director.TakeMessage();
  EXPECT_EQ(PlayStateHash(Scene::Active()), rideHash) << "the ride ridden again ends where it did";
  EXPECT_EQ(KeyValueStore::Get().GetInt("Money", 0), money) << "the kept store earned the same";

  // The end: the town again, built from the player's own save, which watching left alone.
  Step();
  EXPECT_FALSE(director.watching());
  EXPECT_EQ(director.TakeMessage(), "");
  EXPECT_EQ(KeyValueStore::Get().GetInt("Money", 0), money);
  const WheelieRecords after = WheelieRecords::Load(KeyValueStore::Get());
  EXPECT_EQ(after.longestMs, records.longestMs);
  EXPECT_EQ(after.mostReais, records.mostReais);
  EXPECT_TRUE(director.recording()) << "a new ride starts in the rebuilt town";
  EXPECT_FALSE(ThirdPersonController::instance->inMoto);

  // A ride that no longer matches (here its kept money, as a changed game would make it)
  // stops at the first state hash instead of showing another ride, and says so.
  Replay changed = *ride;
  changed.start.store.emplace_back("Money", int32_t(12345));
  ASSERT_EQ(director.WatchRide(changed), "");
  for (int f = 0; f < ReplayFrameWriter::kHashEvery + 2; ++f) Step();
  EXPECT_FALSE(director.watching());
  EXPECT_EQ(KeyValueStore::Get().GetInt("Money", 0), money);
  Step();
  ASSERT_TRUE(RecordsShown("recordBanner"));
  EXPECT_EQ(RecordsText("recordBannerText"),
            "O replay deixou de seguir o passeio gravado e foi interrompido.");
}

TEST_F(RecordsScenario, RidesKeptByAnotherBuildOrDamagedAreRefusedWithAMessage) {
  const std::filesystem::path file =
      dir_ / "data" / ReplayDirector::FileName(ReplayDirector::Slot::RecordWheelie);
  std::filesystem::create_directories(file.parent_path());
  RecordsTap("pauseButton");
  Run(0.5f);
  const int money = KeyValueStore::Get().GetInt("Money", 0);

  // None kept yet.
  RecordsTap("watchRecordButton");
  EXPECT_EQ(RecordsText("replayMessage"), "Nenhum replay guardado ainda.");

  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  Replay older = *ReplayDirector::Get().CurrentRide("Grau recorde", 0.0);
  older.build = "rodasolta 000000000000 bullet 324/32 an older compiler";
  std::string cut = EncodeReplay(*ReplayDirector::Get().CurrentRide("Grau recorde", 0.0));
  cut.resize(cut.size() / 2);
  const std::vector<Case> cases = {
      {"kept by an older build", EncodeReplay(older), kReplayOtherBuildText},
      {"cut short", cut, kReplayDamagedText},
      {"not a ride", "nothing kept here", kReplayDamagedText},
  };
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary) << c.bytes;
    RecordsTap("watchRecordButton");
    EXPECT_EQ(RecordsText("replayMessage"), c.message) << c.what;
    Step();
    EXPECT_FALSE(ReplayDirector::Get().watching()) << c.what;
    EXPECT_TRUE(RecordsShown("recordsCard")) << c.what << ": the pause menu stays";
  }
  EXPECT_EQ(KeyValueStore::Get().GetInt("Money", 0), money);
}

}  // namespace
}  // namespace rs
