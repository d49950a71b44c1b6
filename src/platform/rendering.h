#pragma once
// Drawing: cameras, meshes and materials, the sun, quality and post-processing settings,
// particle effects and tyre marks, screen capture and the GL renderer. Everything but the renderer
// is plain data that works headless.

#include "platform/rendering/components.h"
#include "platform/rendering/frame_list.h"
#include "platform/rendering/image.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "platform/rendering/particles.h"
#include "platform/rendering/renderer.h"
#include "platform/rendering/rigid_skin.h"
#include "platform/rendering/settings.h"
#include "platform/rendering/skid_marks.h"
