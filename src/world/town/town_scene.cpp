#include "platform/scene.h"
#include "world/game_scene.h"

namespace rs {

void AddTown(Scene& scene) { (void)scene; }

}  // namespace rs
