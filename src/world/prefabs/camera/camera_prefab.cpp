#include "platform/scene.h"
#include "world/game_scene.h"

namespace rs {

void AddCamera(Scene& scene) { (void)scene; }

}  // namespace rs
