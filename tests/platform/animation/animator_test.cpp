/*
 * Drives the animation components through real frames and measures the bones afterwards. A shared
 * fixture builds a humanoid with an Animator, and each test then sets parameters, an IK goal, a
 * rig or a clip, steps the loop and reads the resulting transforms. Changes show up only once a
 * frame has run, so the number of frames stepped before each check is part of the test.
 */
#include "platform/animation.h"

#include <gtest/gtest.h>

#include "platform/frame.h"
#include "platform/time.h"

namespace rs {
namespace {

// A bare skeleton with the rider's controller on its root.
struct Rider {
  Scene scene{"animation test"};
  FrameLoop loop;
  GameObject* root = nullptr;
  Animator* animator = nullptr;

  // The scene is made active before objects are added to it, and the skeleton exists before
  // BindHumanoid so that there are bones to bind.
  Rider() {
    Time::Reset();
    Scene::SetActive(&scene);
    root = scene.CreateGameObject("rider");
    CreateHumanoidSkeleton(*root);
    animator = root->AddComponent<Animator>();
    animator->BindHumanoid();
    animator->SetController(MakeRiderController({TrickPoseClip(TrickPose::NoHands)}));
  }
  // The active scene is global state pointing at a member of this struct, so it is cleared before
  // that member is destroyed and the next test cannot inherit a dangling pointer.
  ~Rider() { Scene::SetActive(nullptr); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) loop.Frame(dt);
  }
  Transform* Bone(HumanBone b) { return animator->GetBoneTransform(b); }
};

TEST(Animator, ParametersPickTheStateAndMountingPlaysBeforeRiding) {
  Rider r;
  EXPECT_TRUE(r.animator->isHuman());
  EXPECT_EQ(r.animator->FindBone("LeftLowerArm"), r.Bone(HumanBone::LeftLowerArm));
  r.Frames(1);
  EXPECT_EQ(r.animator->currentState(), "locomotion");

  r.animator->SetBool("inMoto", true);
  r.animator->SetBool("noSuchParameter", true);  // ignored
  EXPECT_FALSE(r.animator->GetBool("noSuchParameter"));
  r.Frames(30);  // half a second into the 1.1 s mount: the right leg is still over the saddle
  EXPECT_EQ(r.animator->currentState(), "ride");
  const float mountingRoll = r.Bone(HumanBone::RightUpperLeg)->localEulerAngles().z;
  EXPECT_GT(mountingRoll, 30.0f);
  EXPECT_LT(mountingRoll, 90.0f);
  // 30 + 60 frames make 1.5 s, past the end of the 1.1 s mount.
  r.Frames(60);  // seated: thighs forward (negative pitch reads as 360 - 72)
  EXPECT_NEAR(r.Bone(HumanBone::RightUpperLeg)->localEulerAngles().x, 360.0f - 72.0f, 1.0f);

  // The trick pose shows only on a wheelie, around its id.
  r.animator->SetFloat("Manobra", 1.0f);
  // With the trick chosen but no wheelie, this frame gives the baseline arm pose. It is copied by
  // value, so the next frame cannot change it.
  r.Frames(1);
  const Quat seatedArm = r.Bone(HumanBone::LeftUpperArm)->localRotation();
  r.animator->SetBool("inWheelie", true);
  r.Frames(1);
  EXPECT_GT(Angle(seatedArm, r.Bone(HumanBone::LeftUpperArm)->localRotation()), 60.0f)
      << "both arms up";
}

// Reaches the left hand for a point with the IK pass, at the weight it is given.
struct HandGoal : Component {
  Animator* animator = nullptr;
  Vec3 point{0.0f};
  float weight = 1.0f;
  // The goal and weight are handed over again on each IK pass, so a test can change the fields
  // between frames and see the effect on the next one.
  void OnAnimatorIK(int) override {
    animator->SetIKPosition(AvatarIKGoal::LeftHand, point);
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
  }
};

TEST(Animator, IKPassPlacesTheGoalAtItsWeight) {
  Rider r;
  auto* goal = r.root->AddComponent<HandGoal>();
  goal->animator = r.animator;
  goal->point = Vec3(-0.3f, 1.3f, 0.35f);  // ahead of the left shoulder, within reach
  r.Frames(2);
  EXPECT_NEAR(glm::length(r.Bone(HumanBone::LeftHand)->position() - goal->point), 0.0f, 1e-3f);

  goal->weight = 0.0f;
  // At weight 0 the hand must go back to the animated pose, which shows that the previous frame's
  // IK result does not linger in the bones.
  r.Frames(1);
  EXPECT_GT(glm::length(r.Bone(HumanBone::LeftHand)->position() - goal->point), 0.3f);
}

TEST(Rig, ConstraintsTakeNewTargetsOnlyWhenRebuilt) {
  Rider r;
  GameObject* rigObject = r.root->AddChild("Rig");
  auto* rig = rigObject->AddComponent<Rig>();
  auto* ik = rigObject->AddComponent<TwoBoneIKConstraint>();
  ik->root = r.Bone(HumanBone::RightUpperArm);
  ik->mid = r.Bone(HumanBone::RightLowerArm);
  ik->tip = r.Bone(HumanBone::RightHand);
  GameObject* gripA = r.scene.CreateGameObject("gripA");
  GameObject* gripB = r.scene.CreateGameObject("gripB");
  gripA->transform()->SetPosition(Vec3(0.3f, 1.2f, 0.4f));
  gripB->transform()->SetPosition(Vec3(0.3f, 1.0f, 0.3f));
  ik->target = gripA->transform();
  auto* builder = r.root->AddComponent<RigBuilder>();
  // The layer has to be in the list before the first frame, because Start builds from it.
  builder->layers.push_back(rig);
  r.Frames(2);  // Start builds the rig
  Transform* hand = r.Bone(HumanBone::RightHand);
  EXPECT_NEAR(glm::length(hand->position() - gripA->transform()->position()), 0.0f, 1e-3f);

  // Assigning the field alone changes nothing in the running rig; the hand moves to gripB only
  // after the Build call below.
  ik->target = gripB->transform();
  r.Frames(1);
  EXPECT_NEAR(glm::length(hand->position() - gripA->transform()->position()), 0.0f, 1e-3f)
      << "still bound to the old grip";
  builder->Build();
  r.Frames(1);
  EXPECT_NEAR(glm::length(hand->position() - gripB->transform()->position()), 0.0f, 1e-3f);

  r.animator->SetEnabled(false);  // a ragdoll: the rig leaves the bones alone
  // Turning the forearm by hand takes the hand off the grip. A rig that still ran would pull it
  // back to gripB and break the 1e-6 match.
  hand->parent()->SetLocalRotation(kIdentity);
  const Vec3 limp = hand->position();
  r.Frames(1);
  EXPECT_NEAR(glm::length(hand->position() - limp), 0.0f, 1e-6f);
}

TEST(SimpleAnimation, PlaysItsDefaultClipFromTheStart) {
  Rider r;
  GameObject* door = r.scene.CreateGameObject("door");
  auto* anim = door->AddComponent<SimpleAnimation>();
  // The last vector of each key holds Euler angles in degrees: the door swings to 70 at 0.5 s and
  // is back at 0 by 1 s.
  anim->clip.keys = {{0.0f, Vec3(0.0f), Vec3(0.0f)},
                     {0.5f, Vec3(0.0f), Vec3(0.0f, 70.0f, 0.0f)},
                     {1.0f, Vec3(0.0f), Vec3(0.0f)}};
  anim->Play();
  r.Frames(30);
  EXPECT_NEAR(door->transform()->localEulerAngles().y, 70.0f, 1.0f);
  EXPECT_TRUE(anim->isPlaying());
  // 30 + 31 frames come to about 1.017 s, one frame past the clip's end, so rounding in the summed
  // steps cannot leave it just short.
  r.Frames(31);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(Angle(door->transform()->localRotation(), kIdentity), 0.0f, 0.1f);
}

}  // namespace
}  // namespace rs
