#pragma once
// The touch controls' buttons: rounded pads (circles for the thumb's big controls, pills for
// the rest) with an icon drawn by code and a Portuguese label, lit amber while held.
//
// Each button keeps the layout the game relies on: the object carries the button's name,
// its first Text child ("Text") is the label scripts and tap-label read, and its own Image
// is the pad the game may recolour.

#include <string>

#include "core/math.h"
#include "platform/scene.h"
#include "platform/ui/icons.h"

namespace rs {

class Button;
class Image;
class MobileButtonHandler;
class Selectable;
class Text;

namespace hud {

// Shows the held look on a button's pad, icon and label while it is held (by a finger, or,
// for a hold button, by whatever else holds it, such as the bike's own clutch).
class HeldLook : public Component {
 public:
  Ref<Selectable> source;
  Ref<MobileButtonHandler> holder;  // a hold button's state, read instead when set
  Ref<Image> pad;
  Ref<Image> icon;
  Ref<Text> label;

  void LateUpdate() override;

 private:
  bool shown_ = false;
  Vec3 padIdle_{0.0f}, iconIdle_{0.0f}, labelIdle_{0.0f};
};

enum class Shape { Circle, Pill, Square };

// A press-and-hold button of the touch controls, placed by its centre. Without
// `showLabel` the label is kept (scripts read it) but only the icon shows.
MobileButtonHandler* HoldButton(GameObject* parent, const std::string& name,
                                const std::string& label, IconKind icon, int direction, Vec2 anchor,
                                Vec2 centre, Vec2 size, Shape shape, bool showLabel = true);
// A tap button, placed by its centre.
Button* TapButton(GameObject* parent, const std::string& name, const std::string& label,
                  IconKind icon, Vec2 anchor, Vec2 centre, Vec2 size);
// Gives a button built elsewhere (the phone's, the pause) the controls' look: a rounded pad,
// the icon beside its label, and the held look.
void StyleButton(Button* button, IconKind icon);
// A pad's look: rounded by this radius, lit from above, a light rim and a soft shadow.
void StyleRaised(Image* pad, float cornerRadius);
// The label's look on the 3D view: white with a soft dark halo.
void StyleLabel(Text* text, float fontSize);

}  // namespace hud
}  // namespace rs
