#include "controls/pad_bindings.h"

#include "platform/input.h"
#include "platform/store.h"

namespace rs {

namespace {

using Kind = PadAction::Kind;
unsigned version = 0;

bool IsPadButton(std::string_view key) {
  return !Input::PadButtonLabel(key).empty();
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

std::string PadBinding(size_t action) {
  if (action >= PadActions().size()) return {};
  const std::string stored = KeyValueStore::Get().GetString(PadBindingStoreKey(action));
  return IsPadButton(stored) ? stored : std::string(PadActions()[action].defaultKey);
}

bool SetPadBinding(size_t action, std::string_view key) {
  if (action >= PadActions().size() || !IsPadButton(key)) return false;
  KeyValueStore& store = KeyValueStore::Get();
  const std::string before = PadBinding(action);
  for (size_t other = 0; other < PadActions().size(); ++other)
    if (other != action && PadBinding(other) == key)
      store.SetString(PadBindingStoreKey(other), before);
  store.SetString(PadBindingStoreKey(action), std::string(key));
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
