#pragma once
// The readouts beside the touch controls: the speed as a dial with bold digits and a gear
// badge, and the balance, which counts up to the new sum when something pays.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/graphics.h"

namespace rs::hud {

// The speed label (the controls' speedoMeter): it keeps the text the game writes, "23 (3)",
// and its colour, but draws no glyphs; the dial over it shows the text.
class SpeedLabel : public Text {
 public:
  void Fill(UiMesh&, float) const override {}
};

// Draws the speed label's text as a dial: a face, an arc that fills with the speed, the digits and
// the gear in a badge. With no text (on foot) it draws nothing.
class SpeedDial : public Image {
 public:
  Ref<Text> source;  // the speed label
  Ref<Text> digits;
  Ref<Text> gear;
  Ref<GameObject> badge;
  float fullScale = 120.0f;  // the speed at the arc's end

  void Update() override;
  void Fill(UiMesh& mesh, float alpha) const override;

 private:
  float arc_ = 0.0f;  // the arc's share, easing after the speed
  bool shown_ = false;
};

// Writes money as FormatMoney does ("1.234,00") but without allocating once the string has
// room, from the locale's marks learnt from FormatMoney itself; a locale whose format is more
// than its marks (checked on samples) is written by FormatMoney.
class MoneyText {
 public:
  void Learn();
  void Write(int64_t reais, std::string& out, std::string_view prefix) const;
  // Whether it writes by itself (true) or leaves this locale to FormatMoney.
  bool writesItself() const { return usable_; }

 private:
  bool usable_ = false;
  std::string group_, decimal_;
};

// Shows the stored balance as "R$ 1.234,00". When it rises (a wheelie lands, a delivery or a
// bet pays) the figure counts up to the new sum in countSeconds while the gain shows above
// it for a moment; when it falls (a stake, a purchase) it shows the new sum at once. It only
// reads the money, never writes it.
class MoneyReadout : public Component {
 public:
  Ref<Text> text;
  Ref<Text> gain;  // fades by a UiGroup on its object, when it has one
  float countSeconds = 1.2f;
  float gainSeconds = 2.2f;

  // The figure the readout shows now, in whole reais.
  int64_t shown() const { return shown_; }
  void Start() override;
  void Update() override;

 private:
  void Show(int64_t reais);
  MoneyText format_;
  int64_t shown_ = 0, from_ = 0, target_ = 0;
  float counting_ = -1.0f;  // seconds into the count, -1 while still
  float gainAge_ = -1.0f;   // seconds the gain has shown, -1 while hidden
};

}  // namespace rs::hud
