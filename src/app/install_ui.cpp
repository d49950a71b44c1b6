#include "app/session.h"
#include "app/subsystems.h"
#include "platform/dump.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/input/sdl_input.h"
#include "platform/ui.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui_draw.h"

namespace rs {

// Start-up of the interface: input and pointer delivery at the start of every frame, the
// draw list after the frame's work, the script verbs on UI objects and input, and the
// dump's "ui" field.
void InstallUi(Session& session) {
  const Options& options = session.options();
  // The window replaces this with its drawable size each frame; headless runs keep it.
  Canvas::SetScreenSize(options.width, options.height);
  if (auto it = options.extra.find("font"); it != options.extra.end() && !it->second.empty())
    UiFont::SetPath(it->second);
  Input::Reset();
  ForgetSdlPadState();

  FrameLoop& loop = session.loop();
  loop.hooks.events.push_back([] {
    Input::BeginFrame();
    if (Scene* scene = Scene::Active()) UiSystem::Of(*scene).ProcessInput();
  });
  loop.hooks.lateFrame.push_back([&loop](Scene& scene) {
    // Headless runs lay out and hit-test but draw nothing.
    if (loop.headless) return;
    WantSdlTextInput(UiSystem::Of(scene).focused() != nullptr);
    UiDrawList& list = CurrentUiDrawList();
    list.Clear();
    UiSystem::Of(scene).BuildDrawList(list);
  });

  InstallUiScriptHandlers();
  StateDump::Get().Add("ui", [] {
    Scene* scene = Scene::Active();
    return scene ? UiDump(*scene) : Json::object();
  });
}

}  // namespace rs
