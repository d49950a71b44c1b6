#pragma once
// What test scripts can act on. The headless runner parses every verb; each verb is carried
// out by the subsystem that owns its target, which installs a handler here. A verb with no
// handler fails the script with a message naming what is missing.
//
// Handlers return an empty string on success, or the reason they could not act.

#include <functional>
#include <string>

namespace rs {

struct ScriptHandlers {
  // press / release: pointer down or up on the active UI object with this name.
  std::function<std::string(const std::string& name, bool down)> press;
  // tap: down and up on the active UI object with this name.
  std::function<std::string(const std::string& name)> tap;
  // tap-label: the first active button whose label is this text.
  std::function<std::string(const std::string& text)> tapLabel;
  std::function<std::string(float x, float y)> joystick;
  std::function<std::string(float x, float y)> droneJoystick;
  std::function<std::string(const std::string& key, bool down)> key;
  // pad-stick: the game pad's left stick, -1..1 each way (y up), after its dead zone.
  std::function<std::string(float x, float y)> padStick;
  // touch: phase is "began", "moved" or "ended"; x, y in screen pixels.
  std::function<std::string(int id, const std::string& phase, float x, float y)> touch;
  std::function<std::string(const std::string& name, const std::string& text)> type;
  std::function<std::string(const std::string& file)> screenshot;
  // view: the camera held at an eye point looking at a target (world metres) from the next
  // drawn frame on, whatever the game's camera does; for pictures from fixed places.
  std::function<std::string(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ)>
      view;
  // place: the player, with the bike they ride, stood still on the ground at town point (x, z),
  // facing yaw degrees about +y (0 faces +z); the rider and bike keep their height above it.
  std::function<std::string(float x, float z, float yaw)> place;
};

ScriptHandlers& Automation();

}  // namespace rs
