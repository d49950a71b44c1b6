#pragma once
// One part group of a bike (say, its exhausts) and the stored form of a customisation:
// keys, slot names and the colour text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

struct Parts {
  std::string PartName;                ///< Shown on the group's button; part of its key
  std::vector<Ref<GameObject>> parts;  ///< Variants inside the bike; entries may be empty
  int atualIndex = 0;                  ///< Variant now shown
};

inline constexpr int kPaintSlots = 3;

// "ColorPrimary", "ColorSecondary", "ColorTerciary" for slots 0..2; "" for any other slot,
// which as a name prefix matches every material.
std::string_view PaintSlotName(int id);
// Store keys of bike b: "<b>_<PartName>" (int) and "<b>_<slot name>" (colour text).
std::string PartKey(int bike, std::string_view partName);
std::string PaintKey(int bike, int slot);

inline constexpr std::string_view kWhiteText = "255,255,255";

// "R,G,B": each component x 255, rounded with halves to even; alpha is not stored.
std::string ColorToText(Vec4 color);
// The first three pieces of the text split at ',' read as whole numbers, alpha 1; values are
// not clamped (300 reads as 300/255). Fewer than three pieces, or a piece that is not a
// whole number, gives nothing.
std::optional<Vec4> ColorFromText(std::string_view text);

}  // namespace rs
