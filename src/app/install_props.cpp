#include "app/session.h"
#include "app/subsystems.h"
#include "platform/dump.h"
#include "platform/scene.h"
#include "props/bass_grave.h"
#include "props/bola.h"
#include "props/gate.h"

namespace rs {

// Start-up work of the props: their dump field, with where the loudspeaker's cone stands off
// its rest, how far the gate is open and where the ball is.
void InstallProps(Session& session) {
  (void)session;
  StateDump::Get().Add("props", [] {
    Json j = Json::object();
    Scene* scene = Scene::Active();
    if (!scene) return j;
    if (const BassGrave* g = scene->FindObjectOfType<BassGrave>(); g && g->targetBone) {
      const Vec3 off = g->targetBone->localPosition() - g->originalPosition;
      j["coneOffset"] = ToJson(off.x, off.y, off.z);
      j["bass"] = g->lastBass();
    }
    if (const Gate* gate = scene->FindObjectOfType<Gate>()) j["gateOpen"] = gate->openFraction();
    if (const Bola* ball = scene->FindObjectOfType<Bola>()) {
      const Vec3 p = ball->transform()->position();
      j["ballPosition"] = ToJson(p.x, p.y, p.z);
    }
    return j;
  });
}

}  // namespace rs
