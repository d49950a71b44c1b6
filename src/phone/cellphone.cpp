/*
 * Runs the phone's shell: Update eases the panel towards a height chosen from inCell and
 * inSemiCell, refreshes the clock while open and hands over to CheckArrival for the delivery.
 * ToggleCellPhone changes inCell or closes an app panel, while NotifyMsg sets inSemiCell for as
 * long as its banner waits. Nothing moves until Update has found the Player.
 */
#include "phone/cellphone.h"

#include <ctime>

#include "character/third_person_controller.h"
#include "core/math.h"
#include "phone/phone_rules.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

LocalClock DeviceLocalClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min};
}

NotificationRecord& NotificationRecord::Get() {
  static NotificationRecord record;
  return record;
}

namespace {
bool Showing(const Ref<GameObject>& panel) {
  return panel && panel->activeSelf();
}
}  // namespace

void Cellphone::Awake() {
  instance = this;
}

void Cellphone::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Cellphone::Update() {
  // CheckArrival reads Player's position, so the whole update waits until the character exists;
  // the frame that finds it still returns early.
  if (!Player) {
    if (ThirdPersonController* rider = ThirdPersonController::instance)
      Player = rider->gameObject();
    return;
  }
  if (inCell) {
    const LocalClock now = clock ? clock() : DeviceLocalClock();
    Hora->text = ClockText(now.hour, now.minute);
  }
  // Exponential approach: never snaps, whatever the frame time.
  const Vec2 at = cellObj->anchoredPosition;
  const Vec2 target{0.0f, PhoneTargetHeight(inCell, inSemiCell)};
  // At 1/60 s the factor is 6/60 = 0.1, a tenth of the remaining distance. From 1/6 s upwards the
  // clamp holds it at 1, so a slow frame can't overshoot.
  cellObj->anchoredPosition = at + (target - at) * Clamp01(Time::deltaTime * kPhoneSlideRate);
  CheckArrival();
}

void Cellphone::ToggleCellPhone() {
  if (!inCell) {
    inCell = true;
    return;
  }
  // Back: the first app showing closes, in this order; with none, the phone closes.
  for (const Ref<GameObject>* app : {&ziriMenu, &rivodedMenu, &dovirMenu, &zurevMenu})
    if (Showing(*app)) {
      (*app)->SetActive(false);
      return;
    }
  inCell = false;
}

void Cellphone::StartZurev() {
  if (!zurevMenu->activeSelf()) zurevMenu->SetActive(true);
}

std::string Cellphone::OpenApp() const {
  const std::pair<const Ref<GameObject>*, const char*> apps[] = {
      {&ziriMenu, "ziri"}, {&rivodedMenu, "rivoded"}, {&dovirMenu, "dovir"}, {&zurevMenu, "zurev"}};
  for (const auto& [panel, name] : apps)
    if (Showing(*panel)) return name;
  return "";
}

void Cellphone::Notify(const std::string& msg) {
  StartRoutine(NotifyMsg(msg));
}

// msg is taken by value because the routine is suspended at co_await, when the caller's string may
// be gone.
Routine Cellphone::NotifyMsg(std::string msg) {
  NotificationRecord::Get().shown.push_back(msg);
  notify->SetActive(true);
  inSemiCell = true;
  if (UiAnimator* animator = notify->GetComponentInChildren<UiAnimator>(true))
    animator->SetTrigger("start");
  if (Text* label = notify->GetComponentInChildren<Text>(true)) label->text = msg;
  co_await WaitSeconds(kNotifySeconds);
  // An earlier banner's end hides a later one too: each routine only knows its own start.
  notify->SetActive(false);
  inSemiCell = false;
}

}  // namespace rs
