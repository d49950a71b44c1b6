#pragma once
// The look the game's menus share (the showroom's screens, the pause menu, the garage, the
// drone offer): dark cards, big rounded-feel buttons a thumb finds on a landscape phone, and
// large type on the 1920x1080 canvas (origin bottom-left, y up).

#include <string>

#include "core/math.h"
#include "platform/ui.h"

namespace rs::menu {

inline const Vec4 kInk{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vec4 kSoftInk{0.80f, 0.84f, 0.90f, 1.0f};
inline const Vec4 kCard{0.07f, 0.08f, 0.11f, 0.90f};
inline const Vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
inline const Vec4 kGo{0.13f, 0.62f, 0.30f, 1.0f};      // play, buy, select
inline const Vec4 kGold{0.95f, 0.66f, 0.12f, 1.0f};    // money, ads
inline const Vec4 kBlue{0.16f, 0.42f, 0.85f, 1.0f};    // links, browsing
inline const Vec4 kPlain{0.20f, 0.23f, 0.30f, 0.95f};  // secondary actions
inline const Vec4 kRed{0.78f, 0.16f, 0.14f, 1.0f};
// The smallest button side: about 11 mm on a 6-inch landscape phone.
inline constexpr float kThumb = 120.0f;

// A button with its label in large type, placed by its centre.
Button* BigButton(GameObject* parent, const std::string& name, const std::string& label,
                  Vec4 colour, Vec2 anchor, Vec2 centre, Vec2 size, float fontSize = 50.0f);
// A text placed by its centre.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, float fontSize,
            Vec2 anchor, Vec2 centre, Vec2 size, Vec4 colour = kInk);
// A card (a filled rectangle) placed by its centre.
Image* Card(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 centre, Vec2 size,
            Vec4 colour = kCard);
// A node over the whole parent.
GameObject* Layer(GameObject* parent, const std::string& name);

}  // namespace rs::menu
