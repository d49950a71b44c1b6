/*
 * Builds the rider's state machine as data: the parameters, four states with their clips, and the
 * overlays laid over riding. Nothing is played here; the clips are the shared standard ones plus
 * the caller's trick poses.
 */
#include "platform/animation/humanoid_clips.h"

namespace rs {

std::shared_ptr<const AnimatorController> MakeRiderController(
    const std::vector<ClipRef>& trickPoses) {
  const HumanoidClips& clips = StandardHumanoidClips();
  auto c = std::make_shared<AnimatorController>();
  using T = AnimatorParameterType;
  c->parameters = {
      {"run", T::Bool},         {"sprint", T::Bool},     {"air", T::Bool},
      {"inMoto", T::Bool},      {"inCar", T::Bool},      {"inWheelie", T::Bool},
      {"Horizontal", T::Float}, {"GrauForce", T::Float}, {"Manobra", T::Float},
      {"Speed", T::Float},
  };

  AnimatorState car;
  car.name = "car";
  car.conditions = {{"inCar", true}};
  car.motion = {{0.0f, clips.sitCar}};
  car.fade = 0.4f;

  AnimatorState ride;
  ride.name = "ride";
  ride.conditions = {{"inMoto", true}};
  ride.intro = clips.mount;
  ride.motion = {{0.0f, clips.ride}};
  // Opposite ramps share one parameter: Horizontal = -0.5 puts leanLeft at weight 0.5, and
  // GrauForce = 0.4 puts pushForward at 0.4 / 0.8 = 0.5.
  ride.overlays = {
      {clips.leanLeft, "Horizontal", 0.0f, -1.0f, false, ""},
      {clips.leanRight, "Horizontal", 0.0f, 1.0f, false, ""},
      {clips.pullBack, "GrauForce", 0.0f, -0.8f, false, ""},
      {clips.pushForward, "GrauForce", 0.0f, 0.8f, false, ""},
  };
  // Ids start at 1, so Manobra = 0 gives each trick weight 0; at 1.5, tricks 1 and 2 show at half
  // weight each.
  for (size_t k = 0; k < trickPoses.size(); ++k)
    ride.overlays.push_back({trickPoses[k], "Manobra", 0.0f, float(k + 1), true, "inWheelie"});
  ride.fade = 0.2f;

  AnimatorState air;
  air.name = "air";
  air.conditions = {{"air", true}};
  air.motion = {{0.0f, clips.air}};
  air.fade = 0.2f;

  // On foot the speed picks the gait; the walk covers the start and the stop.
  AnimatorState ground;
  ground.name = "locomotion";
  ground.blendParameter = "Speed";
  ground.motion = {{0.0f, clips.idle}, {1.5f, clips.walk}, {5.0f, clips.run}, {8.5f, clips.sprint}};
  ground.fade = 0.25f;

  // Order is priority: ground has no conditions and so holds at any time, which is why it must
  // stay last.
  c->states = {car, ride, air, ground};
  return c;
}

}  // namespace rs
