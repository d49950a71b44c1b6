#pragma once
// Customizations: the town's workshop.
//
// A marked spot in the town. Riding a bike onto it offers the enter button; inside, the bike
// stands frozen on the stand with its engine off, the riding controls are hidden, and a panel
// switches the variant of each part group and paints the three paint slots with the colour
// picker. Every change shows on the bike at once but lives only in the bike's MotoCustonsRef:
// paying with an interstitial, or applying, stores it; leaving reloads the stored look, so
// whatever was not stored goes.
//
// Update runs on the frame (marker, enter button); the operations run from the panel's
// buttons and the picker's event, on the main thread. One per play scene, reached through
// `instance`.

#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class ColorPicker;
class MotoCustonsRef;
class Text;

// Where the stand is, and how near the ridden bike must come to it to be offered the workshop.
inline const Vec3 kWorkshopStand{94.046f, 0.308f, 126.68f};
inline constexpr float kWorkshopStandYaw = 16.94f;   // degrees about +y, no pitch, no roll
inline constexpr float kWorkshopEntryRadius = 1.6f;  // m from the stand to the bike's root
// The reward kind of the paid save.
inline constexpr const char* kPayModificationsReward = "PayModifications";

class Customizations : public Component {
 public:
  static inline Customizations* instance = nullptr;

  Customizations() = default;
  Customizations(const Customizations&) = delete;  // one per scene, never cloned

  // Scene data: the panel.
  Ref<GameObject> menuCustom;                 // the workshop panel; holds the list of group buttons
  Ref<GameObject> enterMenuButton;            // enters the workshop
  Ref<GameObject> partsParent;                // the variant buttons of one group, under a title
  Ref<Text> partsTitle;                       // that title
  Ref<GameObject> groupButtonTemplate;        // one group button: a Button with a label
  Ref<GameObject> markerOficina;              // the workshop's marker in the town
  std::vector<Ref<GameObject>> buttonsParts;  // button i shows variant i of the group
  Ref<ColorPicker> colorPicker;
  Vec3 standPosition = kWorkshopStand;  // world
  float standYaw = kWorkshopStandYaw;   // degrees

  // Run-time state.
  bool inMenu = false;
  Ref<GameObject> motoAtual;           // the bike the player rides now
  Ref<GameObject> playerObject;        // the player character's object
  Ref<MotoCustonsRef> motoCustonsRef;  // the bike last taken into the workshop
  int atualPartModifying = 0;          // part group being edited
  int atualPaintApply = 0;             // active paint slot: 0 primary, 1 secondary, 2 tertiary
  std::vector<Ref<GameObject>> groupButtons;  // the group buttons listed now

  void OnEnable() override;  // sets instance
  void Start() override;     // listens to the picker
  void OnDestroy() override;
  void Update() override;

  void EnterMenu();
  void ExitMenu();
  void SetupButtons();
  void SwitchPartButton(int id);
  void ButtonPartClick(int id);
  void SetIndexTexture(int id);
  void OnColorChanged(Vec4 c);
  void PayModifications();
  void ApplyMods();

 private:
  // The bike's body and physics wheels kinematic (still on the stand) or simulated again.
  void Freeze(GameObject* bike, bool frozen);
  void ShowRidingControls(bool shown);
  // The picker set to the slot's colour and applied: its event repaints the slot.
  void LoadPicker(int slot);
  bool listening_ = false;
};

}  // namespace rs
