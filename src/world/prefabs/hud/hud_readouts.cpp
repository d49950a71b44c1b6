/*
 * Draws a speed dial and a money pill over the play scene and keeps both current by polling. The
 * speed travels as text: what is written into the label returned by BuildSpeedReadout is split by
 * SpeedDial::Update into digits and gear, which also moves the arc that Fill then paints. The
 * balance is read from the key-value store on each update; MoneyReadout::Update turns a change
 * into a count or a jump, and Show writes the figure through MoneyText. MoneyText::Learn has to
 * run before Write can format by itself, so Start calls it first.
 */
#include "world/prefabs/hud/hud_readouts.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/money.h"
#include "core/numbers.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/ui/mesh.h"
#include "platform/ui/shapes.h"
#include "world/prefabs/hud/hud_buttons.h"
#include "world/prefabs/hud/hud_layer.h"
#include "world/prefabs/hud/hud_style.h"

namespace rs::hud {

namespace {

// The dial's arc runs clockwise from bottom-left to bottom-right, over the top.
constexpr float kArcFrom = -135.0f, kArcSweep = 270.0f;

// An equal text is left untouched, and a null target is skipped.
void SetText(Text* t, std::string_view s) {
  if (t && t->text != s) t->text.assign(s.data(), s.size());
}

// Digits with the locale's group and decimal marks, as learnt from FormatMoney; false when
// the figure does not fit.
bool WriteGrouped(int64_t v, std::string_view group, std::string_view decimal, char* out,
                  size_t room, size_t& length) {
  char digits[24];
  int n = 0;
  // The digits come out last first, and the do-while gives 0 its one digit. An int64_t has at most
  // 19, so 24 is enough. v must not be negative, or the remainders would fall below '0'; Write
  // keeps such sums away.
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0 && n < 24);
  length = 0;
  // Checks the room before copying, so out is not overrun. After a false it may hold part of a
  // figure, which the caller must drop.
  auto put = [&](std::string_view part) {
    if (length + part.size() > room) return false;
    for (char c : part) out[length++] = c;
    return true;
  };
  // i is the number of digits still to come, so a mark goes in where that is a multiple of three
  // but not zero: 1234567 gets one after the 1 (i = 6) and one after the 4 (i = 3).
  for (int i = n - 1; i >= 0; --i) {
    if (!put(std::string_view(&digits[i], 1))) return false;
    if (i > 0 && i % 3 == 0 && !put(group)) return false;
  }
  return put(decimal) && put("00");
}

}  // namespace

void MoneyText::Learn() {
  // "0.00" and "1,234,567.00" in en-US; the marks are what stands between the digits.
  const std::string zero = FormatMoney(0), million = FormatMoney(1234567);
  // Four characters are the least that hold a 0, a mark and 00; from "0.00" the mark is the one
  // character at 1.
  usable_ = zero.size() >= 4 && zero.front() == '0' && zero.compare(zero.size() - 2, 2, "00") == 0;
  if (usable_) decimal_ = zero.substr(1, zero.size() - 3);
  // In "1,234,567.00" the 234 starts at 2, which leaves one character for the group mark; a start
  // at 1 means an empty mark.
  const size_t second = million.find("234");
  usable_ = usable_ && second != std::string::npos && second >= 1 && million[0] == '1';
  if (usable_) group_ = million.substr(1, second - 1);
  // Only where the marks are all there is to the format (three-digit groups from the first
  // thousand on): checked against the real thing.
  for (int64_t v : {int64_t(0), int64_t(7), int64_t(1234), int64_t(98765), int64_t(2147483647)}) {
    // Write formats by itself only while usable_ is true, so the flag is already set during the
    // samples and the first mismatch withdraws it.
    if (!usable_) break;
    std::string mine;
    Write(v, mine, "");
    usable_ = mine == FormatMoney(v);
  }
}

// Falls back to FormatMoney until Learn has succeeded, for negative sums, and when long marks
// overfill the buffer. Otherwise the figure is built on the stack, so out allocates only if its
// capacity is too small.
void MoneyText::Write(int64_t reais, std::string& out, std::string_view prefix) const {
  char buffer[64];
  size_t length = 0;
  if (!usable_ || reais < 0 ||
      !WriteGrouped(reais, group_, decimal_, buffer, sizeof buffer, length)) {
    out.assign(prefix.data(), prefix.size());
    out += FormatMoney(reais);
    return;
  }
  out.assign(prefix.data(), prefix.size());
  out.append(buffer, length);
}

// For "23 (3)" the split is at 2: speed is "23" and gearText the one character at 4. The views
// point into source's string, so source must not be the same Text as digits or gear.
void SpeedDial::Update() {
  const std::string_view label = source ? std::string_view(source->text) : std::string_view();
  // "<speed> (<gear>)"; anything else shows as it is, with no gear.
  const size_t open = label.find(" (");
  const std::string_view speed = label.substr(0, open);
  std::string_view gearText;
  if (open != std::string_view::npos && label.back() == ')')
    gearText = label.substr(open + 2, label.size() - open - 3);
  SetText(digits.get(), speed);
  SetText(gear.get(), gearText);
  const bool shown = !label.empty();
  if (badge && badge->activeSelf() != (shown && !gearText.empty()))
    badge->SetActive(shown && !gearText.empty());
  // Only the leading digits count, so a text without them gives 0. With fullScale at 120, "23"
  // aims the arc at about 0.19.
  float value = 0.0f;
  for (char c : speed) {
    if (c < '0' || c > '9') break;
    value = value * 10.0f + float(c - '0');
  }
  const float target = std::clamp(value / std::max(fullScale, 1.0f), 0.0f, 1.0f);
  // The arc eases after the figure so that it sweeps rather than jumps.
  arc_ = shown_ == shown
             ? arc_ + (target - arc_) * std::clamp(Time::unscaledDeltaTime * 10.0f, 0.0f, 1.0f)
             : target;
  // Stored last, because the easing above compares it with the previous state: a dial that has
  // just appeared takes its target at once instead of sweeping from an old arc.
  shown_ = shown;
}

void SpeedDial::Fill(UiMesh& mesh, float alpha) const {
  if (!shown_) return;
  FillShape(mesh, alpha);
  const RectTransform* rt = rectTransform();
  const Vec4 face = DrawColor(alpha);
  if (!rt || face.a <= 0.0f) return;
  // The share of the dial's own alpha that is left, applied to the arcs and ticks so that they
  // fade together with the face. The floor avoids a division by zero.
  const float fade = std::clamp(face.a / std::max(color.a, 1e-6f), 0.0f, 1.0f);
  const UiRect r = rt->screenRect();
  const Vec2 centre = r.center();
  const float d = std::min(r.w, r.h);
  const float radius = d * 0.40f, width = d * 0.065f;
  shape::Arc(mesh, centre, radius, width, kArcFrom, kArcFrom + kArcSweep,
             {1.0f, 1.0f, 1.0f, 0.16f * fade}, true);
  // Ticks every tenth of the scale, longer at each quarter.
  for (int i = 0; i <= 12; ++i) {
    const float a = (kArcFrom + kArcSweep * float(i) / 12.0f) * kDeg2Rad;
    // Angle 0 points up and grows clockwise; screen y runs down, hence the minus.
    const Vec2 dir(std::sin(a), -std::cos(a));
    const float inner = radius - width * (i % 3 == 0 ? 1.9f : 1.4f);
    shape::Line(mesh, centre + dir * inner, centre + dir * (radius - width * 0.9f),
                std::max(1.0f, d * (i % 3 == 0 ? 0.012f : 0.008f)),
                {1.0f, 1.0f, 1.0f, 0.55f * fade});
  }
  // The colour stays kInk up to an arc of about 0.23, which is 28 on a scale of 120, and reaches
  // kHeld only at the full arc.
  if (arc_ > 0.004f) {
    // White at a walk, amber towards the top of the scale.
    const Vec4 c = glm::mix(kInk, kHeld, std::clamp(arc_ * 1.3f - 0.3f, 0.0f, 1.0f));
    shape::Arc(mesh, centre, radius, width, kArcFrom, kArcFrom + kArcSweep * arc_,
               {c.r, c.g, c.b, c.a * fade}, true);
  }
}

void MoneyReadout::Start() {
  format_.Learn();
  // Room for the longest sum, so that counting never grows the strings.
  if (text) text->text.reserve(48);
  if (gain) gain->text.reserve(48);
  // Both start at the stored sum, so the balance found at the start is not counted up as a pay.
  target_ = from_ = KeyValueStore::Get().GetInt("Money", 0);
  Show(target_);
  if (gain) gain->gameObject()->SetActive(false);
}

void MoneyReadout::Update() {
  const int64_t money = KeyValueStore::Get().GetInt("Money", 0);
  const float dt = Time::unscaledDeltaTime;
  if (money != target_) {
    // Compared with the figure on show, not with the target. If 150 shows on the way to 300 and
    // the balance drops to 200, the count goes on from 150 to 200, and added is -100, so no gain
    // appears.
    if (money > shown_) {
      // A pay: count on from what shows now, and show what this pay added.
      const int64_t added = money - std::max(target_, shown_);
      from_ = shown_;
      target_ = money;
      counting_ = 0.0f;
      if (gain && added > 0) {
        format_.Write(added, gain->text, "+R$ ");
        gainAge_ = 0.0f;
        gain->gameObject()->SetActive(true);
      }
    } else {
      // Money spent shows at once.
      target_ = from_ = money;
      counting_ = -1.0f;
      Show(money);
    }
  }
  if (counting_ >= 0.0f) {
    counting_ += dt;
    const float t = std::clamp(counting_ / std::max(countSeconds, 1e-3f), 0.0f, 1.0f);
    // A cubic ease-out, quick at first: halfway through the time 0.875 of the way is done, so a
    // count from 100 to 300 shows 275. The last step takes target_ itself, free of rounding.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    Show(t >= 1.0f ? target_
                   : from_ + int64_t(std::floor(double(target_ - from_) * double(eased))));
    if (t >= 1.0f) counting_ = -1.0f;
  }
  // A new pay resets the age, and the alpha is set again in the same update, so a half-faded gain
  // returns at full strength. With gainSeconds at 2.2 the fade starts after about 1.47 s.
  if (gainAge_ >= 0.0f && gain) {
    gainAge_ += dt;
    const float left = 1.0f - gainAge_ / std::max(gainSeconds, 1e-3f);
    if (left <= 0.0f) {
      gainAge_ = -1.0f;
      gain->gameObject()->SetActive(false);
    } else {
      // Holds, then fades over its last third (by its group, so that the fade of the whole
      // layer keeps its say over the colour).
      if (UiGroup* g = gain->GetComponent<UiGroup>())
        g->alpha = std::clamp(left * 3.0f, 0.0f, 1.0f);
    }
  }
}

// The test for an empty text lets the first call write a balance of 0, which equals the initial
// shown_. shown_ is kept even without a text, since Update counts from it.
void MoneyReadout::Show(int64_t reais) {
  if (reais == shown_ && text && !text->text.empty()) return;
  shown_ = reais;
  if (text) format_.Write(reais, text->text, "R$ ");
}

// Null when either the object or its group is absent, so callers must check.
UiGroup* TouchControlsGroup(Scene& scene) {
  GameObject* o = scene.FindObject(kTouchControlsName);
  return o ? o->GetComponent<UiGroup>() : nullptr;
}

Text* BuildSpeedReadout(GameObject* parent, Vec2 anchor, Vec2 centre, float diameter) {
  GameObject* node = parent->AddChild("speedoMeter");
  node->AddComponent<RectTransform>()->Place(anchor, centre, Vec2(diameter), Vec2(0.5f));
  Text& speedLabel = *node->AddComponent<SpeedLabel>();
  speedLabel.color = kInk;
  speedLabel.wrap = false;
  GameObject* o = node->AddChild("speedDial");
  o->AddComponent<RectTransform>()->Stretch();
  auto* dial = o->AddComponent<SpeedDial>();
  dial->source = &speedLabel;
  dial->color = hud::kAction;
  // Read after Place has set the size. Fonts scale from a diameter of 260: at 130 the digits get
  // 46 instead of 92.
  const float d = speedLabel.GetComponent<RectTransform>()->size().x;
  StyleRaised(dial, d * 0.5f);
  dial->raycastTarget = false;
  // Bold digits: the halo in the digits' own colour thickens the strokes.
  Text* digits = ui::CreateText(o, "speedDigits", "", kDisplay * d / 260.0f, kInk);
  digits->wrap = false;
  digits->richText = false;
  digits->outlineColor = {1.0f, 1.0f, 1.0f, 0.9f};
  digits->outlineWidth = 1.4f;
  digits->GetComponent<RectTransform>()->Place(Vec2(0.5f), {0.0f, d * 0.04f}, {d * 0.8f, d * 0.4f},
                                               Vec2(0.5f));
  dial->digits = digits;
  Image* badge = ui::CreateImage(o, "gearBadge", kHeld);
  badge->raycastTarget = false;
  badge->cornerRadius = d * 0.14f;
  badge->sheen = 0.2f;
  badge->GetComponent<RectTransform>()->Place(Vec2(0.5f), {0.0f, -d * 0.3f}, Vec2(d * 0.28f),
                                              Vec2(0.5f));
  Text* gear = ui::CreateText(badge->gameObject(), "gearText", "", kReadout * d / 260.0f, kHeldInk);
  gear->wrap = false;
  gear->richText = false;
  gear->outlineColor = {kHeldInk.r, kHeldInk.g, kHeldInk.b, 0.8f};
  gear->outlineWidth = 1.0f;
  gear->GetComponent<RectTransform>()->Stretch();
  dial->gear = gear;
  dial->badge = badge->gameObject();
  // Starts hidden to match the empty label; SpeedDial::Update shows it once there is a gear.
  badge->gameObject()->SetActive(false);
  return &speedLabel;
}

void BuildMoneyReadout(GameObject* parent, Vec2 anchor, Vec2 centre) {
  const Vec2 size{240.0f, 60.0f};
  Image* pill = ui::CreateImage(parent, "moneyReadout", kAction);
  pill->GetComponent<RectTransform>()->Place(anchor, centre, size, Vec2(0.5f));
  pill->raycastTarget = false;
  pill->cornerRadius = size.y * 0.5f;
  pill->sheen = 0.15f;
  pill->outlineWidth = 2.5f;
  pill->outlineColor = {kGold.r, kGold.g, kGold.b, 0.45f};
  Text* text = ui::CreateText(pill->gameObject(), "hudMoney", "", kLabel, kGold);
  text->wrap = false;
  text->richText = false;
  StyleLabel(text, kLabel);
  text->GetComponent<RectTransform>()->Stretch(16.0f, 2.0f, 16.0f, 2.0f);
  Text* gain = ui::CreateText(pill->gameObject(), "hudMoneyGain", "", kLabel, kGain);
  gain->wrap = false;
  gain->richText = false;
  StyleLabel(gain, kGainSize);
  gain->outlineWidth = 2.5f;
  gain->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0.0f, 38.0f}, {size.x + 60.0f, 60.0f},
                                             Vec2(0.5f));
  // MoneyReadout::Update fades the gain through this group; without it the gain would vanish
  // abruptly at the end.
  gain->gameObject()->AddComponent<UiGroup>()->blocksRaycasts = false;
  auto* readout = pill->gameObject()->AddComponent<MoneyReadout>();
  readout->text = text;
  readout->gain = gain;
}

}  // namespace rs::hud
