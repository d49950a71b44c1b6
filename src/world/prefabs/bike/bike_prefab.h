#pragma once
// The rideable bike as scene objects: a procedural model built from our primitives on the rig
// the bike's components expect.
//
//   <bike root>        body: rigid body, box collider, MotoController, MotoSound,
//   |                  MotoSuspensionManager, MotoCustonsRef, ForkSliders, engine and
//   |                  starter sources, a free joint to the rear wheel (so they never touch)
//   +- BikeModel       the visual model (frame, tank, seat and exhaust variants, lights)
//   |  +- Handles      handlebar and fork, turned about the steering axis; the fork's lower
//   |                  legs slide with the front wheel
//   +- BikeRoot        empty: what the chase camera orbits, about the rider's chest
//   +- FrontVisualWheel  kept on the front physics wheel; first child the rim
//   +- FrontPhysicsWheel rigid body, sphere, configurable joint to the body (the fork)
//   +- SwingArm        rigid body hinged on the frame (the shock's joint), drawn blades
//   +- RearPhysicsWheel  rigid body, sphere, configurable joint to the swing arm (its axle);
//                        first child the rear wheel
//   +- BurnoutPivot    pivot of the burnout spin; skid sound, smoke at the rear tyre
//   +- TailScrape      trigger under the tail: Ralar, scrape sound, sparks
//
// Every collider of the bike sits on the ignore-ray-cast layer so its ground rays do not see
// the bike itself. Paintable materials are named "ColorPrimary…", "ColorSecondary…" and
// "ColorTerciary…".

#include "catalogue/bike_catalogue.h"

namespace rs {

class Scene;
class GameObject;
class MotoController;
class MotoCustonsRef;
struct BikePartGroups;
struct BikeInputs;
struct SpawnSlot;

// Builds one bike at the origin, upright and facing +z, its axles at wheel-radius height.
GameObject* BuildBike(Scene& scene, const BikeEntry& entry, int index);

// The bike's customisation on its root: white (unpainted) tints over the factory livery, and a
// first look of its part groups that differs from style to style.
MotoCustonsRef* AddBikeCustomisation(GameObject* root, const BikeEntry& entry, int index,
                                     const BikePartGroups& groups);
// The bike's look alone (model, wheels, customisation), with no physics, sound or controls:
// what the showroom turns on its turntable. Built at the origin on its wheels.
GameObject* BuildShowroomBike(Scene& scene, const BikeEntry& entry, int index);

// The scene's bike templates, one per catalogue entry, kept inactive under "BikeTemplates".
GameObject* BikeTemplates(Scene& scene);
// A copy of template `index` standing on a spawn slot (its wheels on the ground there).
GameObject* SpawnBike(Scene& scene, int index, const SpawnSlot& slot);

// Seats the rider: the bike is ridden (inMoto), and the touch controls (and the keyboard
// through them) drive its input record.
void SeatRider(GameObject* bike);
// The bike that owns this input record (none for null). A walk over the scene's bikes that
// allocates nothing; keep what it found while the record stays the same.
MotoController* BikeOwning(Scene& scene, const BikeInputs* inputs);

}  // namespace rs
