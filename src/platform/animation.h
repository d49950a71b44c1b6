#pragma once
// Animation: the humanoid skeleton and its clips, the animator with its named parameters and
// IK pass, two-bone IK constraints in rigs, and the simple component that plays one clip.

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/clip.h"
#include "platform/animation/controller.h"
#include "platform/animation/humanoid.h"
#include "platform/animation/humanoid_clips.h"
#include "platform/animation/rig.h"
#include "platform/animation/simple_animation.h"
#include "platform/animation/skeleton.h"
#include "platform/animation/two_bone_ik.h"
