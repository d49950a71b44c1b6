#include "platform/scene.h"
#include "world/game_scene.h"

namespace rs {

void BuildSandbox(Scene& scene) { (void)scene; }

}  // namespace rs
