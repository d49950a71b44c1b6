#include "app/session.h"
#include "app/subsystems.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/frame.h"
#include "platform/rendering.h"
#include "platform/window/window.h"

namespace rs {

// Start-up work of the rendering subsystem: frame hooks, dump fields, script handlers.
void InstallRendering(Session& session) {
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

  StateDump::Get().Add("rendering", [] {
    const RenderStats& s = RenderStats::last();
    Json out = Json::object();
    out["rendered"] = Renderer::Current() != nullptr;
    out["drawCalls"] = s.drawCalls;
    out["triangles"] = s.triangles;
    out["shadowDrawCalls"] = s.shadowCasters;
    out["uiDrawCalls"] = s.uiDrawCalls;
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
