#pragma once
// Cellphone: the phone of the play screen and its four apps.
//
// The phone panel slides up from the bottom edge when opened and back down when closed; a
// notification banner makes the closed phone peek up while it shows. The phone button is
// "back": it closes the app on top, and with none open it closes the phone. The apps:
//   delivery ("Ziri", phone/delivery.cpp): a paid job riding to marked destinations;
//   bank ("RivOded", phone/betting.cpp): the balance;
//   bets ("Dovir", phone/betting.cpp): a stake on 2x, 3x or 8x, drawn with fixed odds;
//   "Zurev": a panel that only opens and closes.
// Every frame (Update, scaled time): the clock while open, the slide, the delivery arrival.
// The money is the store's "Money" key; sums stop at the 32-bit limit instead of wrapping.

#include <functional>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class InputField;
class RectTransform;
class Text;

// The device's wall clock as the phone shows it.
struct LocalClock {
  int hour = 0;    // [0, 23]
  int minute = 0;  // [0, 59]
};
LocalClock DeviceLocalClock();

// Every text the phone's banner has shown this run, in order (for the dump and tests).
struct NotificationRecord {
  std::vector<std::string> shown;
  static NotificationRecord& Get();
  void Clear() { shown.clear(); }
};

class Cellphone : public Component {
 public:
  static inline Cellphone* instance = nullptr;

  Cellphone() = default;
  Cellphone(const Cellphone&) = delete;  // one per scene, never cloned

  // Scene data: the shell.
  Ref<RectTransform> cellObj;  // the phone panel; its anchored position slides
  Ref<Text> Hora;              // the clock
  Ref<GameObject> notify;      // the banner: a UiAnimator (trigger "start") and a label inside
  Ref<GameObject> zurevMenu;
  // The delivery app.
  Ref<GameObject> ziriMenu;
  Ref<GameObject> ziriContainer;       // offers are cloned under it
  Ref<GameObject> initi;               // start control, shown while the service is off
  Ref<GameObject> finil;               // finish control, shown while it runs
  Ref<GameObject> carrerTemplate;      // one offer, with children "Name" and "Local" (labels)
  std::vector<std::string> NamesFict;  // customer names; the last is never drawn
  std::vector<std::string> EndFict;    // addresses; the last is never drawn
  std::vector<Vec3> positions;         // destinations, world
  Ref<GameObject> blipZiri;            // minimap blip, put 15 m up over the destination
  Ref<GameObject> markerZiri;          // world marker on the destination
  // The bank and the bets.
  Ref<GameObject> rivodedMenu;
  Ref<Text> saldoText;
  Ref<GameObject> dovirMenu;
  Ref<Text> SortedApost;    // the spinning, then drawn, face
  Ref<Text> yourApost;      // the chosen multiplier
  Ref<InputField> ifDovir;  // the stake
  int apostSelected = 2;
  std::vector<std::string> values{"2X", "3X", "8X"};  // faces shown while spinning
  // Where the clock is read; tests set a fixed one.
  std::function<LocalClock()> clock = DeviceLocalClock;

  // Run-time state.
  std::vector<Ref<GameObject>> instanciedCarrers;  // the offers listed now
  Vec3 lastPos{0.0f};                              // where the current delivery started
  Vec3 nextPos{0.0f};       // the current destination; kept after the service ends
  Ref<GameObject> Player;   // the character, looked up on the first frame
  int money = 0;            // m of straight line of the current delivery; it pays five times that
  bool inCell = false;      // the phone is open
  bool inSemiCell = false;  // a banner shows, so the closed phone peeks up
  bool inApost = false;     // a bet is being drawn

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // The shell.
  void ToggleCellPhone();
  void StartZurev();
  // Starts a routine on this phone that shows msg on the banner for 3.9 s.
  void Notify(const std::string& msg);
  Routine NotifyMsg(std::string msg);
  // The delivery app.
  void ToggleZiri();
  void StartZiri();
  void CloseZiri();
  void NewPos(Vec3 origin);
  void RemoveCarrers();
  void BonusZiri();
  bool ServiceRunning() const;
  // The bank and the bets.
  void StartRivOded();
  void StartDovir();
  void SelectApost(int value);
  void Apost();
  void RewardPlayer(int32_t stake);
  std::string GetFinalValueByProbability() const;
  // Which app panel shows ("ziri", "rivoded", "dovir", "zurev"), or empty.
  std::string OpenApp() const;

 private:
  void CheckArrival();
  Routine Draw(int32_t stake);
};

}  // namespace rs
