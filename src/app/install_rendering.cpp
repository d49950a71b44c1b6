#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "app/session.h"
#include "app/subsystems.h"
#include "flow/graphics_options.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/frame.h"
#include "platform/rendering.h"
#include "platform/store.h"
#include "platform/window/window.h"

namespace rs {

// Start-up work of the rendering subsystem: frame hooks, dump fields, script handlers.
void InstallRendering(Session& session) {
  // The graphics options: a quality level from the command line is stored as the player's
  // choice first; a frame cap from it holds for this run only.
  const Options& o = session.options();
  KeyValueStore& store = KeyValueStore::Get();
  if (auto q = o.extra.find("quality"); q != o.extra.end()) StoreQualityLevel(store, q->second);
  LoadGraphicsOptions(store);
  if (auto cap = o.extra.find("frame-cap"); cap != o.extra.end())
    GraphicsOptions::frameCap = std::atoi(cap->second.c_str());

  // The frame's render step: the window's renderer draws the scene and the interface. Headless
  // loops never call render hooks.
  session.loop().hooks.render.push_back([](Scene& scene) {
    Renderer* renderer = Renderer::Current();
    Window* window = Window::Current();
    if (renderer && window) renderer->Render(scene, window->pixelWidth(), window->pixelHeight());
  });

  Automation().screenshot = [](const std::string& file) -> std::string {
    if (!Renderer::Current()) return "no rendered frame to save: this run has no window";
    const RgbImage image = CaptureScreen();
    std::string error;
    if (!SavePng(image, file, error)) return error;
    return {};
  };

  // The script's view verb: the main camera held at a fixed eye and target, set again after
  // every LateUpdate so the game's own camera cannot move it; a new scene lets it go.
  static std::optional<std::pair<Vec3, Vec3>> heldView;
  heldView.reset();
  Automation().view = [](float ex, float ey, float ez, float ax, float ay, float az) {
    const Vec3 eye(ex, ey, ez), at(ax, ay, az);
    if (glm::length(at - eye) < 0.01f) return std::string("view needs a target away from the eye");
    heldView = std::make_pair(eye, at);
    return std::string();
  };
  session.loop().hooks.lateFrame.push_back([](Scene&) {
    if (!heldView) return;
    if (Camera* cam = Camera::main()) {
      const Vec3 eye = heldView->first, to = heldView->second - eye;
      const Vec3 up = std::abs(glm::normalize(to).y) > 0.99f ? kForward : kUp;
      cam->transform()->SetPositionAndRotation(eye, LookRotation(to, up));
    }
  });
  session.loop().hooks.sceneLoaded.push_back([](Scene&) { heldView.reset(); });

  StateDump::Get().Add("rendering", [] {
    const RenderStats& s = RenderStats::last();
    Json out = Json::object();
    out["rendered"] = Renderer::Current() != nullptr;
    out["drawCalls"] = s.drawCalls;
    out["triangles"] = s.triangles;
    out["shadowDrawCalls"] = s.shadowCasters;
    out["uiDrawCalls"] = s.uiDrawCalls;
    out["effectDrawCalls"] = s.effectDrawCalls;
    out["sceneSize"] = Json::array({s.sceneWidth, s.sceneHeight});
    out["multisampling"] = s.samples;
    out["renderScale"] = GraphicsOptions::renderScalePercent;
    out["frameCap"] = GraphicsOptions::frameCap;
    out["shadows"] = QualitySettings::shadows == ShadowQuality::Disable ? "off"
                     : QualitySettings::softShadows()                   ? "soft"
                                                                        : "hard";
    out["shadowResolution"] =
        QualitySettings::shadowResolution == ShadowResolution::High ? "high" : "low";
    out["shadowDistance"] = QualitySettings::shadowDistance;
    out["textureMipmapLimit"] = QualitySettings::globalTextureMipmapLimit;
    if (Camera* cam = Camera::main()) out["farClipPlane"] = cam->farClipPlane;
    return out;
  });
}

}  // namespace rs
