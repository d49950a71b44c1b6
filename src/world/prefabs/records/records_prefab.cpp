// Laid out on the 1920x1080 canvas (origin bottom-left, y up).

#include "world/prefabs/records/records_prefab.h"

#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "records/replay_director.h"
#include "records/wheelie_record_keeper.h"
#include "world/prefabs/menu/menu_style.h"

namespace rs {

namespace {

using namespace menu;

// Above the touch controls (10) and the phone (20), below the menus (30).
constexpr int kBannerSortingOrder = 25;
// The side cards stand over the controls' top row: nearly opaque, so it does not show through.
const Vec4 kSideCard{0.07f, 0.08f, 0.11f, 0.97f};

// Shows the records while the pause menu is open; the texts are made again only when a
// record changed.
class RecordsCard : public Component {
 public:
  Ref<Text> longest, angle, money;
  void Update() override {
    const WheelieRecordKeeper* keeper = WheelieRecordKeeper::instance;
    const WheelieRecords r = keeper ? keeper->records : WheelieRecords::Load(KeyValueStore::Get());
    if (shown_ && r.longestMs == last_.longestMs && r.heldAngle == last_.heldAngle &&
        r.mostReais == last_.mostReais)
      return;
    shown_ = true;
    last_ = r;
    if (longest) longest->text = LongestText(r.longestMs);
    if (angle) angle->text = AngleText(r.heldAngle);
    if (money) money->text = MoneyRecordText(r.mostReais);
  }

 private:
  bool shown_ = false;
  WheelieRecords last_;
};

// One record: its name in small type over its value in large type.
Text* RecordRow(GameObject* card, const std::string& name, const std::string& title, float y) {
  Label(card, name + "Title", title, 34.0f, {0.5f, 1.0f}, {0.0f, y}, {460.0f, 50.0f}, kSoftInk);
  return Label(card, name, "—", 58.0f, {0.5f, 1.0f}, {0.0f, y - 62.0f}, {460.0f, 76.0f}, kGold);
}

// A button that asks to watch a kept ride; a refusal shows under the buttons.
void WatchButton(GameObject* card, const std::string& name, const std::string& label, Vec4 colour,
                 float y, ReplayDirector::Slot slot, Text* message) {
  Button* b =
      BigButton(card, name, label, colour, {0.5f, 1.0f}, {0.0f, y}, {440.0f, kThumb}, 46.0f);
  Ref<Text> shown = message;
  b->onClick.AddListener([slot, shown] {
    const std::string why = ReplayDirector::Get().Watch(slot);
    if (Text* t = shown.get()) t->text = why;
  });
}

}  // namespace

void AddWheelieRecords(Scene& scene) {
  Canvas* canvas = ui::CreateCanvas(scene, "RecordsCanvas", kBannerSortingOrder);
  canvas->expand = true;
  GameObject* root = canvas->gameObject();
  // Under the readouts along the top, clear of the wheelie label in the middle.
  Image* banner =
      Card(root, "recordBanner", {0.5f, 1.0f}, {0.0f, -250.0f}, {980.0f, 190.0f}, kCard);
  Text* text = Label(banner->gameObject(), "recordBannerText", "", 46.0f, {0.5f, 0.5f},
                     {0.0f, 0.0f}, {940.0f, 170.0f});
  text->shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
  banner->gameObject()->AddComponent<UiGroup>()->blocksRaycasts = false;
  banner->raycastTarget = false;
  banner->gameObject()->SetActive(false);

  GameObject* keeperObject = scene.CreateGameObject("WheelieRecords");
  auto* keeper = keeperObject->AddComponent<WheelieRecordKeeper>();
  keeper->banner = banner->gameObject();
  keeper->bannerText = text;
}

void AddPauseRecords(GameObject* pauseCard) {
  Image* card =
      Card(pauseCard, "recordsCard", {1.0f, 0.5f}, {300.0f, 0.0f}, {520.0f, 700.0f}, kSideCard);
  GameObject* c = card->gameObject();
  Label(c, "recordsTitle", "Recordes", 64.0f, {0.5f, 1.0f}, {0.0f, -80.0f}, {480.0f, 90.0f});
  auto* shown = c->AddComponent<RecordsCard>();
  shown->longest = RecordRow(c, "recordLongest", "Grau mais longo", -175.0f);
  shown->angle = RecordRow(c, "recordAngle", "Maior ângulo por 1 s", -340.0f);
  shown->money = RecordRow(c, "recordMoney", "Grau mais rico", -505.0f);

  // The kept rides, to the left of the pause card.
  Image* replays =
      Card(pauseCard, "replaysCard", {0.0f, 0.5f}, {-300.0f, 0.0f}, {520.0f, 700.0f}, kSideCard);
  GameObject* r = replays->gameObject();
  Label(r, "replaysTitle", "Replays", 64.0f, {0.5f, 1.0f}, {0.0f, -80.0f}, {480.0f, 90.0f});
  Label(r, "replaysHint", "Reveja em órbita ou de drone. A volta termina o passeio atual.", 32.0f,
        {0.5f, 1.0f}, {0.0f, -175.0f}, {460.0f, 100.0f}, kSoftInk);
  Text* message = Label(r, "replayMessage", "", 32.0f, {0.5f, 0.0f}, {0.0f, 110.0f},
                        {460.0f, 150.0f}, kSoftInk);
  WatchButton(r, "watchLastRideButton", "Último passeio", kBlue, -300.0f,
              ReplayDirector::Slot::LastRide, message);
  WatchButton(r, "watchRecordButton", "Grau recorde", kGold, -440.0f,
              ReplayDirector::Slot::RecordWheelie, message);
}

}  // namespace rs
