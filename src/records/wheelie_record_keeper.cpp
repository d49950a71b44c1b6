/*
 * Ties the ridden bike to the stored wheelie records and the record banner. Each physics step
 * picks the bike to watch and feeds its values to the tracker; a finished wheelie goes to
 * TakeWheelie, which updates and saves the records, starts the banner and then calls the listener.
 * The frame step fades and hides the banner by counting down the bannerLeft that ShowBanner sets.
 */
#include "records/wheelie_record_keeper.h"

#include <algorithm>

#include "bike/moto_controller.h"
#include "platform/engine_state.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "records/replay_director.h"

namespace rs {

namespace {
// The bool exists only so that its initialiser runs the registration.
[[maybe_unused]] const bool kKeeperReset =
    EngineState::OnSceneLoad([] { WheelieRecordKeeper::instance = nullptr; });
}  // namespace

void WheelieRecordKeeper::Awake() {
  instance = this;
  records = WheelieRecords::Load(KeyValueStore::Get());
}

void WheelieRecordKeeper::Start() {
  // A replay that stopped early says why once the town is back.
  if (ReplayDirector::Get().watching()) return;
  if (const std::string why = ReplayDirector::Get().TakeMessage(); !why.empty()) ShowBanner(why);
}

// A second call while the banner shows replaces the text and restarts the full time, fade-in
// included. Without a text object the countdown is not started.
void WheelieRecordKeeper::ShowBanner(const std::string& text) {
  if (!bannerText) return;
  bannerText->text = text;
  bannerLeft = kBannerSeconds;
  if (GameObject* b = banner.get()) b->SetActive(true);
}

void WheelieRecordKeeper::OnDestroy() {
  // A newer keeper may already have taken the slot and must keep it.
  if (instance == this) instance = nullptr;
}

MotoController* WheelieRecordKeeper::Watched() {
  GameObject* watchedObject = watched_.get();
  MotoController* current = watchedObject ? watchedObject->GetComponent<MotoController>() : nullptr;
  // Keep the bike of an unpaid wheelie until it pays, even if the rider has left it.
  if (current && (current->inMoto || current->rewardGrau > 0.0f)) return current;
  MotoController* ridden = nullptr;
  for (MotoController* m : gameObject()->scene()->ComponentsOfType<MotoController>())
    if (m->inMoto) ridden = m;
  // A change of bike drops the partial wheelie, so one bike's time and angles do not run into
  // another's.
  if (ridden != current) {
    tracker_.Reset();
    watched_ = ridden ? ridden->gameObject() : nullptr;
  }
  return ridden;
}

void WheelieRecordKeeper::FixedUpdate() {
  const MotoController* bike = Watched();
  if (!bike) return;
  if (auto finished = tracker_.Step(bike->isOnWheelie, bike->wheelieInclination, bike->rewardGrau,
                                    Time::deltaTime))
    TakeWheelie(*finished);
}

void WheelieRecordKeeper::TakeWheelie(const FinishedWheelie& w) {
  // ApplyWheelie rewrites records in place, so the old values are copied first. A first 4200 ms
  // raises longestMs from 0 without a beaten flag: it is saved, but brings no banner by itself.
  const WheelieRecords before = records;
  const BeatenRecords beaten = ApplyWheelie(records, w);
  if (records.longestMs != before.longestMs || records.heldAngle != before.heldAngle ||
      records.mostReais != before.mostReais) {
    records.Save(KeyValueStore::Get());
    // The ride of the wheelie that holds a record now.
    ReplayDirector::Get().KeepRecordRide(w.ms / 1000.0);
  }
  if (beaten.any())
    ShowBanner("<color=#FFC21F>Novo recorde!</color>\n" + BeatenText(records, beaten));
  if (onWheeliePaid) onWheeliePaid(w, beaten);
}

void WheelieRecordKeeper::Update() {
  GameObject* b = banner.get();
  if (!b || bannerLeft <= 0.0f) return;
  // Real time, so the banner also goes while the game is paused.
  bannerLeft -= Time::unscaledDeltaTime;
  if (!bannerGroup_) bannerGroup_ = b->GetComponent<UiGroup>();
  if (bannerGroup_) {
    const float shown = kBannerSeconds - bannerLeft;
    // The nearer end sets the fade: 0.1 s after the start or before the end gives 0.1 / 0.25 =
    // 0.4, and the middle clamps to 1.
    bannerGroup_->alpha = std::clamp(std::min(shown, bannerLeft) / kBannerFade, 0.0f, 1.0f);
  }
  if (bannerLeft <= 0.0f) {
    bannerLeft = 0.0f;
    b->SetActive(false);
  }
}

}  // namespace rs
