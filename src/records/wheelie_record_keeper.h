#pragma once
// WheelieRecordKeeper: the play scene's keeper of the wheelie records. Each physics step it
// watches the ridden bike's wheelie; when one is paid it updates the records in the store
// and, when a record fell, shows the record banner for a few seconds. It reads the bike and
// never writes it, so the money a wheelie pays is the bike's own business.

#include <functional>
#include <string>

#include "platform/scene.h"
#include "records/wheelie_record_tracker.h"

namespace rs {

class MotoController;
class Text;
class UiGroup;

class WheelieRecordKeeper : public Component {
 public:
  static inline WheelieRecordKeeper* instance = nullptr;
  static constexpr float kBannerSeconds = 3.5f;  // real time, fades included
  static constexpr float kBannerFade = 0.25f;

  // Scene data: the banner (hidden until a record falls) and its text.
  Ref<GameObject> banner;
  Ref<Text> bannerText;
  // Told of every paid wheelie after the records took it in (the ride keeper listens).
  std::function<void(const FinishedWheelie&, const BeatenRecords&)> onWheeliePaid;

  // Run-time state.
  WheelieRecords records;
  float bannerLeft = 0.0f;  // s of real time the banner still shows

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;

  // What the tracker makes of one finished wheelie: the records, the store and the banner.
  void TakeWheelie(const FinishedWheelie& w);
  // Shows the banner with this text.
  void ShowBanner(const std::string& text);
  float wheelieSeconds() const { return tracker_.seconds(); }

 private:
  MotoController* Watched();
  WheelieRecordTracker tracker_;
  Ref<GameObject> watched_;  // the watched bike's object
  UiGroup* bannerGroup_ = nullptr;
};

}  // namespace rs
