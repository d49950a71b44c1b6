// Any editing of the betting app's stake field, and any text as a stake: the field holds
// digits only, within its limit; a stake is read exactly when the text is a whole number
// that fits in 32 bits, and no balance, stake and face can take the money past its limits.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "phone/phone_rules.h"
#include "platform/scene.h"
#include "platform/ui.h"

using rs::fuzz::Check;

namespace {

constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

// The value of a text of digits, or -1 past the 32-bit maximum or for anything else.
int64_t ReferenceStake(std::string_view text) {
  if (text.empty()) return -1;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    if (value > kMax) return -1;
  }
  return value;
}

void CheckStake(std::string_view text, int32_t balance) {
  const std::optional<int32_t> stake = rs::ParseStake(text);
  const int64_t expected = ReferenceStake(text);
  Check(stake.has_value() == (expected >= 0));
  if (!stake) return;
  Check(*stake == expected);
  if (balance < *stake) return;  // not enough money: the bet changes nothing
  const int32_t after = balance - *stake;
  Check(after >= 0 || balance < 0);
  for (const char* face : {"2X", "3X", "8X"}) {
    const int multiplier = rs::FaceMultiplier(face);
    const int64_t exact = int64_t(after) + int64_t(*stake) * multiplier + *stake;
    const int32_t won = rs::AddMoneyClamped(after, int64_t(*stake) * multiplier + *stake);
    Check(won == (exact > kMax ? kMax : exact));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The whole input as a stake against a balance of its first four bytes.
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  rs::fuzz::Input in(data, size);
  const int32_t balance = in.Int();
  CheckStake(raw, balance);

  // The rest as edits of the field: typing, backspace, replacing the text, ending the edit.
  static rs::Scene scene("Stake");
  static rs::InputField* field = [] {
    rs::Scene::SetActive(&scene);
    return scene.CreateGameObject("ifDovir")->AddComponent<rs::InputField>();
  }();
  field->SetText("", false);
  while (!in.empty()) {
    switch (in.Byte() % 4) {
      case 0:
        field->Type(in.Text());
        break;
      case 1:
        field->Backspace();
        break;
      case 2:
        field->SetText(in.Text());
        break;
      default:
        field->EndEdit();
        break;
    }
    const std::string& text = field->text();
    Check(field->characterLimit <= 0 || int(text.size()) <= field->characterLimit);
    for (char c : text) Check(c >= '0' && c <= '9');
    CheckStake(text, balance);
  }
  return 0;
}
