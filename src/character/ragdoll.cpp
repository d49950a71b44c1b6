// The fall: the rider goes limp as a ragdoll, the get-up button shows 3 s later, and getting up
// stands the character where the hips lie. Every fourth fall asks for an advertisement first.

#include <algorithm>

#include "ads/monetization_manager.h"
#include "ads/reward_dispatch.h"
#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "platform/animation.h"
#include "platform/physics.h"

namespace rs {

namespace {
constexpr const char* kRagdolledReward = "Ragdolled";
}

void ThirdPersonController::ActiveRagdollOnColision() {
  animator->SetBool("inMoto", false);
  ragdolled = true;
  SetIKLeftHand();
  SetIKRightHand();
  SetIKTargets(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cc->SetEnabled(false);
  animator->SetEnabled(false);
  transform()->SetParent(nullptr, true);
  EnableRagdoll();
  inMoto = false;
  if (motoIn) motoIn->inMoto = false;
  mobileController->ToggleButtonsActive(false, false);
  mobileController->bikeInputs = nullptr;
  // The camera follows the body where it goes (the root stays where the fall began), and the
  // speedometer no longer reads the bike's speed.
  camera->target = animator->GetBoneTransform(HumanBone::Hips);
  camera->cameraMode = 1;
  camera->height = 1.5f;
  SetSpeedText(std::string());
  StartRoutine(RagdollTimer());
}

void ThirdPersonController::EnableRagdoll() {
  for (size_t i = 0; i < rigidBodies.size(); ++i) {
    RigidBody* part = rigidBodies[i];
    if (!part->isKinematic()) continue;  // already limp: keeps what it is doing
    part->SetKinematic(false);
    // What the part was moving at while it followed the animation (and the bike under it).
    part->SetVelocity(partVelocity_[i]);
    part->SetAngularVelocity(Vec3(0.0f));
  }
  animator->SetEnabled(false);
  cc->SetEnabled(false);
}

Routine ThirdPersonController::RagdollTimer() {
  mobileController->ragdolled->SetActive(true);
  ragdolledTimes += 1;
  co_await WaitSeconds(3.0f);
  mobileController->buttonRagdoll->SetActive(true);
}

void ThirdPersonController::DisableRagdollButton() {
  mobileController->ragdolled->SetActive(false);
  mobileController->buttonRagdoll->SetActive(false);
  if (ragdolledTimes != 4) {
    DisableRagdoll();
    return;
  }
  ragdolledTimes = 0;
  MonetizationManager* ads = MonetizationManager::instance;
  if (!ads) {
    DisableRagdoll();  // nobody to show the advertisement: get up as on the other falls
    return;
  }
  ads->ShowInterstitialAd(kRagdolledReward);
  if (!waitingForAd_) StartRoutine(WaitForRagdolledAd());
}

// The advertisement's reward stands the rider up. When no advertisement reaches the screen (no
// fill, the fetch's time-out, or the call dropped behind another fetch), no reward comes: the
// get-up button is offered again, and with the counter back at 0 it stands the rider up at once.
Routine ThirdPersonController::WaitForRagdolledAd() {
  waitingForAd_ = true;
  const size_t shownBefore = AdsRecord::Get().shown.size();
  auto adShown = [shownBefore] {
    const auto& shown = AdsRecord::Get().shown;
    return std::find(shown.begin() + std::min(shownBefore, shown.size()), shown.end(),
                     kRagdolledReward) != shown.end();
  };
  // One frame for the ad manager to start its fetch or put a ready ad up.
  co_await NextFrame();
  co_await WaitUntil([this, adShown] {
    const MonetizationManager* ads = MonetizationManager::instance;
    return !ragdolled || !ads || (!ads->hasRequest && !adShown());
  });
  waitingForAd_ = false;
  if (ragdolled && !adShown()) mobileController->buttonRagdoll->SetActive(true);
}

void ThirdPersonController::DisableRagdoll() {
  Transform* hips = animator->GetBoneTransform(HumanBone::Hips);
  if (!hips) throw MissingReference("the rider's skeleton has no hips");
  Transform* self = transform();
  hips->SetParent(nullptr, true);
  self->SetPosition(hips->position());
  self->SetRotation(Euler(0.0f, hips->eulerAngles().y, 0.0f));
  hips->SetParent(self, true);
  if (camera && camera->target == hips) camera->target = self;
  for (RigidBody* part : rigidBodies) part->SetKinematic(true);
  animator->SetEnabled(true);
  cc->SetEnabled(true);
  ragdolled = false;
  if (motoIn) motoIn = nullptr;
  SetIKLeftHand();
  SetIKRightHand();
  for (size_t i = 0; i < rigidBodies.size(); ++i)
    partLastPosition_[i] = rigidBodies[i]->transform()->position();
}

}  // namespace rs
