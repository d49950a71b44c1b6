#include "controls/pad_bindings.h"

#include <utility>
#include <variant>

#include "platform/input.h"
#include "platform/store.h"

namespace rs {

namespace {

using Kind = PadAction::Kind;
unsigned version = 0;

bool IsPadButton(std::string_view key) {
  return !Input::PadButtonLabel(key).empty();
}

bool Taken(const std::vector<std::string>& keys, std::string_view key) {
  for (const std::string& k : keys)
    if (k == key) return true;
  return false;
}

}  // namespace

const std::vector<PadAction>& PadActions() {
  static const std::vector<PadAction> actions = {
      {"throttle", "Acelerar", "padrt", {"forward"}, Kind::Hold},
      {"brake", "Frear / ré", "padlt", {"backward"}, Kind::Hold},
      {"clutch", "Embreagem", "padlb", {"Cluth"}, Kind::Hold},
      {"burnout", "Burnout / freio de mão", "padrb", {"burnout", "handbrake"}, Kind::Hold},
      {"board",
       "Subir / descer",
       "pada",
       {"buttonRagdoll", "enterMotoButton", "exitMotoButton", "enterCarButton", "exitCarButton"},
       Kind::Tap},
      {"engine", "Motor", "padx", {"engineButton"}, Kind::Tap},
      {"camera", "Câmera", "pady", {"cameraButton"}, Kind::Tap},
      {"phone", "Celular", "padback", {"phoneButton"}, Kind::Tap},
      {"pause", "Pausa", "padstart", {"resumeButton", "pauseButton"}, Kind::Tap},
      {"workshop", "Oficina", "padb", {"enterWorkshopButton", "exitWorkshopButton"}, Kind::Tap},
      {"tricks", "Manobras", "padup", {"buttonToglleManobra"}, Kind::Tap},
      {"trick1", "Manobra 1", "padleft", {"manobra1"}, Kind::Tap},
      {"trick2", "Manobra 2", "paddown", {"manobra2"}, Kind::Tap},
      {"trick3", "Manobra 3", "padright", {"manobra3"}, Kind::Tap},
      {"trailerLoad",
       "Carregar a moto",
       "padl3",
       {"buttonPutMotoInTrailer", "buttonUnPutMotoInTrailer"},
       Kind::Tap},
      {"trailerHitch",
       "Engatar reboque",
       "padr3",
       {"buttonAttachTrailer", "buttonDittachTrailer"},
       Kind::Tap},
  };
  return actions;
}

int PadActionIndex(std::string_view id) {
  const auto& actions = PadActions();
  for (size_t i = 0; i < actions.size(); ++i)
    if (id == actions[i].id) return int(i);
  return -1;
}

std::string PadBindingStoreKey(size_t action) {
  return std::string("PadBind.") + PadActions()[action].id;
}

// Every action's button as the store has them, made whole so that no button does two
// things, whatever the store holds (an older build's defaults, a hand-edited save): a
// stored pad button stays with the first action that claims it; the actions left without
// one take their defaults where those are free; the rest take the first free pad buttons
// (there are more buttons than actions).
std::vector<std::string> PadBindings() {
  const auto& actions = PadActions();
  const KeyValueStore& store = KeyValueStore::Get();
  std::vector<std::string> keys(actions.size());
  for (size_t i = 0; i < actions.size(); ++i) {
    std::string stored = store.GetString(PadBindingStoreKey(i));
    if (IsPadButton(stored) && !Taken(keys, stored)) keys[i] = std::move(stored);
  }
  for (size_t i = 0; i < actions.size(); ++i)
    if (keys[i].empty() && !Taken(keys, actions[i].defaultKey)) keys[i] = actions[i].defaultKey;
  for (std::string& key : keys) {
    if (!key.empty()) continue;
    for (const Input::PadButton& b : Input::PadButtons())
      if (!Taken(keys, b.key)) {
        key = b.key;
        break;
      }
  }
  return keys;
}

std::string PadBinding(size_t action) {
  if (action >= PadActions().size()) return {};
  return PadBindings()[action];
}

bool SetPadBinding(size_t action, std::string_view key) {
  const auto& actions = PadActions();
  if (action >= actions.size() || !IsPadButton(key)) return false;
  std::vector<std::string> keys = PadBindings();
  const std::string before = keys[action];
  for (std::string& k : keys)
    if (k == key) k = before;
  keys[action] = std::string(key);
  // Written where the store would not read back as the new set: every action the change
  // moved, and any whose stored value was no button or lost a clash.
  KeyValueStore& store = KeyValueStore::Get();
  for (size_t i = 0; i < actions.size(); ++i) {
    const auto it = store.values().find(PadBindingStoreKey(i));
    const bool absent = it == store.values().end();
    const std::string* stored = absent ? nullptr : std::get_if<std::string>(&it->second);
    const bool readsBack = absent ? keys[i] == actions[i].defaultKey : stored && *stored == keys[i];
    if (!readsBack) store.SetString(PadBindingStoreKey(i), keys[i]);
  }
  store.Save();
  ++version;
  return true;
}

void ResetPadBindings() {
  KeyValueStore& store = KeyValueStore::Get();
  for (size_t i = 0; i < PadActions().size(); ++i)
    store.SetString(PadBindingStoreKey(i), PadActions()[i].defaultKey);
  store.Save();
  ++version;
}

unsigned PadBindingsVersion() {
  return version;
}

}  // namespace rs
