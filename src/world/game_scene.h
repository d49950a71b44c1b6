#pragma once
// The pieces the scene builders put together, each built by the folder that owns it.

#include "ads/reward_dispatch.h"

namespace rs {

class Scene;
class GameObject;

// The touch controls' object (built first, so its static instance exists before anything
// else is enabled) and the HUD layout.
void AddControlsAndHud(Scene& scene);  // world/prefabs/hud
// The town: ground, roads, buildings, static colliders, spots and spawn slots, minimap.
void AddTown(Scene& scene);  // world/town
// The player's camera with its orbit, first-person and drone views.
void AddCamera(Scene& scene);  // world/prefabs/camera
// The scene's own ad manager, granting the scene's own rewards.
void AddAdManager(Scene& scene, RewardTable rewards);  // world/prefabs/ads
// The town's props: the loudspeaker, the ball, the gate's opener, loose cones and crates.
void AddProps(Scene& scene);  // world/props
// The play scene's manager with the bike and car templates; it places the bike chosen in the
// main menu as it starts.
void AddGameManager(Scene& scene);  // world/prefabs/flow
// Sets a bike's index on its customisation and shows its stored parts and paint.
void LoadBikeModifications(GameObject* bike, int index);  // world/prefabs/flow
// The bikes parked beside the player's.
void AddBikes(Scene& scene);  // world/prefabs/bike
// The car templates and the player's car on car slot 0.
void AddCars(Scene& scene);  // world/prefabs/car
// The town's AI traffic (after the bikes, cars and rider, whose marks it stops for).
void AddTraffic(Scene& scene);  // world/traffic
// The trailer, parked unhitched on its spawn slot.
void AddTrailer(Scene& scene);  // world/prefabs/trailer
// The play scene's menus: pause with the settings panel inside it, the garage, the drone offer and
// controls.
void AddGameMenus(Scene& scene);  // world/prefabs/flow
// The menu scene: the showroom, its screens and the main menu.
void AddShowroom(Scene& scene);  // world/prefabs/menu
// The player's character, on foot beside the first bike.
void AddCharacter(Scene& scene);  // world/prefabs/character
// The phone with its apps, its button, and the delivery marker and blip.
void AddPhone(Scene& scene);  // world/prefabs/phone
// The workshop: its panel, enter button and marker on the workshop's floor.
void AddWorkshop(Scene& scene);  // world/prefabs/workshop
// The developer scene: lit shapes, a shadowed floor and every interface control.
void BuildSandbox(Scene& scene);  // world/sandbox/sandbox.cpp
void AddSandboxUi(Scene& scene);  // world/sandbox/sandbox_ui.cpp

}  // namespace rs
