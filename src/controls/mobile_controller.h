#pragma once
// The touch controls: the play scene's one hub of on-screen input.
//
// Buttons, the joystick and the keyboard fallback are turned into the ridden bike's or the
// driven car's input record once per physics step (FixedUpdate, scaled step time; the
// throttle smoothing uses real time). The vehicles read only their records, never this;
// the rider and the HUD find it through `instance`. The object is built first in the play
// scene, so `instance` is set (in Awake) before any other component is enabled.

#include <string>
#include <vector>

#include "controls/input_writing.h"
#include "controls/mobile_button_handler.h"
#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class VehicleController;
class Graphic;
class Joystick;
class Text;

// A graphic of the control layer and the colour it had when the controls were created.
struct ColorSnapshot {
  Ref<Graphic> graphic;      ///< A Text, RawImage or Image; empty once destroyed
  Vec4 originalColor{1.0f};  ///< RGBA, 0..1
};

class MobileController : public Component {
 public:
  static inline MobileController* instance = nullptr;

  // One per play scene, never cloned (its references name types this header only
  // declares).
  MobileController() = default;
  MobileController(const MobileController&) = delete;

  // The ridden bike's record (the bike's own); set and cleared by whoever seats the rider.
  // Its axes are written only while its `seated` says the rider sits on the bike.
  MemberRef<BikeInputs> bikeInputs;
  Ref<VehicleController> carController;  ///< Car being driven; set and cleared by the rider
  // Where the car's inputs go while a car is driven: the driven car's own record, set and
  // cleared with carController. It reads as empty once the car is gone.
  MemberRef<CarInputs> carInputs;

  Ref<MobileButtonHandler> forward, backward, left, right, wheelie, Cluth, handbrake, burnout;
  Ref<Joystick> analog;  ///< Main joystick, -1..1 on both axes

  Ref<GameObject> enterMotoButton, exitMotoButton;
  Ref<GameObject> buttonsManobras;      ///< Sliding panel of trick buttons
  Ref<GameObject> buttonToglleManobra;  ///< Arrow that slides it in and out
  Ref<GameObject> ragdolled, buttonRagdoll;
  Ref<GameObject> enterCarButton, exitCarButton;
  Ref<GameObject> buttonsBike, buttonsVeh, buttonsCar;  ///< Bike-only, any vehicle, car-only
  Ref<GameObject> buttonPutMotoInTrailer, buttonUnPutMotoInTrailer;
  Ref<GameObject> buttonAttachTrailer, buttonDittachTrailer;
  Ref<GameObject> Minimap;
  Ref<GameObject> droneController;  ///< Panel holding the drone camera's own joystick
  Ref<GameObject> droneButtonsAd;
  Ref<GameObject> gameIcon;
  Ref<GameObject> buttonConfig, droneButton;
  Ref<Text> speedoMeter;   ///< Rich text: speed and gear
  Ref<Text> angleWheelie;  ///< Rich text: wheelie angle and earnings

  bool IsOnArrows = false;      ///< true = arrows layout, false = joystick layout ("ControllMode")
  bool manobrasToggle = false;  ///< Trick panel slid in
  bool joystickHidden = false;  ///< The steps keep the joystick hidden (the workshop is open)
  std::vector<ColorSnapshot> colorSnapshots;
  std::vector<Ref<GameObject>> droneButtons;  ///< Graphics the fade leaves alone

  // Awake sets `instance`, snapshots the layer's colours and reads the stored layout.
  void Awake() override;
  // Applies the stored control options (the scene's camera exists by then).
  void Start() override;
  // Physics step: the button sets shown for the vehicle, then the ridden bike's inputs (only
  // once the rider sits on it) or the driven car's.
  void FixedUpdate() override;
  void OnDestroy() override;

  // Smoothed axis: d = 2 * instruction rises at d * sensitivity per real second within
  // -1..1; released, the magnitude falls at gravity per real second to 0, keeping its sign.
  static float MobileInput(float instruction, float& axis, float sensitivity, float gravity,
                           bool isRaw);

  void ToggleButtonsActive(bool isbikeButtons, bool isCarButtons);
  void ToggleEngineButton();
  void ManobraToggle();
  // The trailer buttons: each forwards to the scene's trailer through trailerAction.
  void PutMotoInTrailer();
  void UnPutMotoInTrailer();
  void AttachTrailer();
  void DittatchTrailer();
  enum class TrailerAction { PutMoto, UnPutMoto, Attach, Dittach };
  // Installed by the trailer (which the controls do not know); it acts on the scene's trailer,
  // if there is one. Empty while no trailer was ever made: the buttons do nothing.
  static inline void (*trailerAction)(TrailerAction) = nullptr;
  void SaveColors();
  void ZeroAlpha();
  void RestoreColors();
  // Between ZeroAlpha and RestoreColors (a screenshot, the drone view): the layer is hidden,
  // and nothing else may fade it back in.
  bool alphaZeroed() const { return alphaZeroed_; }

  // The throttle and brake buttons change places (their anchors and positions; each keeps
  // its size and look) when `swapped` differs from how they stand.
  void SwapPedals(bool swapped);
  bool pedalsSwapped() const { return pedalsSwapped_; }

  // What the steps wrote into the ridden bike's record (an empty record on foot).
  const BikeInputs& lastBikeInputs() const;

 private:
  void UpdateMotoInputs();
  void UpdateCarInputs();
  ControlSample Sample() const;
  bool alphaZeroed_ = false;
  bool pedalsSwapped_ = false;
};

}  // namespace rs
