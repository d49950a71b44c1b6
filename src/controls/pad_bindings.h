#pragma once
// What each game-pad button does on the touch controls, and the player's own choice of
// button for each action, kept in the store under "PadBind.<action>" (a pad key name, see
// Input::PadButtons).
//
// Like the keyboard (KeyFingers), the pad presses the controls as fingers would: a hold
// action keeps its finger on a hold button while its pad button is down, a tap action taps
// a button. The first active button of an action's list is the one pressed, so one pad
// button gets on the bike and off it, or into the car and out of it.

#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct PadAction {
  enum class Kind { Hold, Tap };
  const char* id;          // "throttle", "brake", ...: the store key's end
  const char* label;       // what the settings call it, in Portuguese
  const char* defaultKey;  // the pad key a fresh install uses
  const char* targets[5];  // UI objects by name; the first active one is pressed
  Kind kind;
};

// Every action the pad can press, in the order the settings list them.
const std::vector<PadAction>& PadActions();
// The index of the action with this id, or -1.
int PadActionIndex(std::string_view id);
// The store key of an action's button: "PadBind." and its id.
std::string PadBindingStoreKey(size_t action);

// The pad key bound to an action: the stored one where it names a pad button no action
// listed before it holds, else the action's default where that is free, else the first
// free pad button. No button does two things, whatever the store holds.
std::string PadBinding(size_t action);
// Every action's PadBinding, in PadActions' order, read at once.
std::vector<std::string> PadBindings();
// Binds an action to a pad key and saves the store. The action that had that key takes
// the one this action had, so no button does two things. False (nothing changes) for an
// unknown action or a key that is not a pad button.
bool SetPadBinding(size_t action, std::string_view key);
// Every action back on its default button, saved.
void ResetPadBindings();
// Goes up by one with every change of a binding, so readers can keep a copy.
unsigned PadBindingsVersion();

}  // namespace rs
