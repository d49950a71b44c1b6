// A rigid skin folds the parts below it into one mesh posed by their own transforms: which
// parts it takes, when it puts the mesh together again, and what the frame list gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace rs {
namespace {

// A camera at the origin looking along +z and a model 6 m ahead.
class RigidSkinTest : public ::testing::Test {
 protected:
  RigidSkinTest() : scene("Skins") {
    Scene::SetActive(&scene);
    cam = scene.CreateGameObject("Camera")->AddComponent<Camera>();
    cam->farClipPlane = 100.0f;
    root = scene.CreateGameObject("Model");
    root->transform()->SetPosition(Vec3(0.0f, 0.0f, 6.0f));
    skin = root->AddComponent<RigidSkin>();
  }
  ~RigidSkinTest() override { Scene::SetActive(nullptr); }
  MeshRenderer* Part(const std::string& name, MaterialRef m, Vec3 at,
                     GameObject* parent = nullptr) {
    GameObject* o = CreateShape(scene, name, box, std::move(m), Vec3(0.0f), parent ? parent : root);
    o->transform()->SetLocalPosition(at);
    return o->GetComponent<MeshRenderer>();
  }
  static MaterialRef Paint(const char* name) { return std::make_shared<Material>(name); }
  FrameList Gather() { return GatherFrame(scene, *cam, 1.0f, 30.0f); }

  Scene scene;
  Camera* cam;
  GameObject* root;
  RigidSkin* skin;
  std::shared_ptr<const Mesh> box = std::make_shared<const Mesh>(Mesh::Box(Vec3(0.5f)));
};

TEST_F(RigidSkinTest, FoldsWhatItCanAndLeavesTheRest) {
  Part("Frame", Paint("Frame"), Vec3(0.0f));
  MeshRenderer* wheel = Part("Wheel", Paint("Tyre"), Vec3(0.0f, 0.0f, 1.0f));
  MaterialRef livery = Paint("Livery");
  livery->mainTexture = Texture::Checker(8, 2, Vec4(1.0f), Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  Part("Tank", livery, Vec3(0.0f, 0.5f, 0.0f));
  MaterialRef glass = Paint("Glass");
  glass->transparent = true;
  Part("Screen", glass, Vec3(0.0f, 0.8f, 0.3f));
  MeshRenderer* lamp = Part("Lamp", Paint("Lamp"), Vec3(0.0f, 0.6f, 0.5f));
  lamp->castShadows = false;
  MeshRenderer* hidden = Part("Mirror", Paint("Mirror"), Vec3(0.3f, 0.9f, 0.2f));
  hidden->gameObject()->SetLayer(5);
  cam->cullingMask = ~(1u << 5);
  // A rider on the model has a skin of its own.
  GameObject* rider = scene.CreateGameObject("Rider", root);
  auto* riderSkin = rider->AddComponent<RigidSkin>();
  Part("Body", Paint("Jacket"), Vec3(0.0f, 1.0f, 0.0f), rider);

  FrameList f = Gather();
  // The model: one item for its plain paints, one for the livery; the rider one; the glass
  // on its own.
  ASSERT_EQ(f.opaque.size(), 3u);
  auto itemsOf = [&f](const RigidSkin* k) {
    return std::count_if(f.opaque.begin(), f.opaque.end(),
                         [k](const DrawItem& d) { return d.skin == k; });
  };
  EXPECT_EQ(itemsOf(skin), 2);
  EXPECT_EQ(itemsOf(riderSkin), 1);
  ASSERT_EQ(f.transparent.size(), 1u);
  EXPECT_EQ(f.transparent[0].skin, nullptr);
  ASSERT_EQ(f.casters.size(), 2u);
  EXPECT_EQ(skin->mesh().triangleCount(), 5u * 12u);
  EXPECT_EQ(skin->slotCount(), 5);
  EXPECT_EQ(riderSkin->mesh().triangleCount(), 12u);

  // Bones follow the parts; the lamp is left out of the shadow map, the mirror out of a
  // camera that does not draw its layer.
  wheel->transform()->SetLocalRotation(Euler(40.0f, 0.0f, 0.0f));
  Gather();
  const Mat4 zero(0.0f);
  EXPECT_EQ(skin->bones()[1], wheel->transform()->localToWorldMatrix());
  EXPECT_NE(skin->bones()[3], zero);
  EXPECT_EQ(skin->casterBones()[3], zero);
  EXPECT_EQ(skin->bones()[4], zero);
  EXPECT_EQ(skin->casterBones()[4], zero);
  EXPECT_EQ(skin->rebuilds(), 1);
  // The sphere holds every part.
  EXPECT_LT(glm::length(skin->centre() - Vec3(0.0f, 0.4f, 6.3f)), 0.6f);
  EXPECT_GT(skin->radius(), 0.8f);
}

TEST_F(RigidSkinTest, NewMeshOnlyWhenThePartsDrawnChange) {
  MeshRenderer* tail = Part("TailLamp", Paint("Off"), Vec3(0.0f));
  MeshRenderer* seat = Part("Seat", Paint("Seat"), Vec3(0.0f, 0.5f, 0.0f));
  Gather();
  ASSERT_EQ(skin->rebuilds(), 1);
  // A lamp lit by a material of its own, a repaint in place: read as drawn.
  MaterialRef lit = Paint("Lit");
  lit->emission = Vec4(1.0f, 0.1f, 0.1f, 1.0f);
  tail->SetSharedMaterial(lit);
  Gather();
  EXPECT_EQ(skin->rebuilds(), 1);
  EXPECT_EQ(&skin->slot(0), lit.get());
  // Another texture, or a part hidden or shown, needs a new mesh.
  MaterialRef printed = Paint("Printed");
  printed->mainTexture = Texture::Checker(8, 2, Vec4(1.0f), Vec4(0.5f));
  seat->SetSharedMaterial(printed);
  FrameList f = Gather();
  EXPECT_EQ(skin->rebuilds(), 2);
  EXPECT_EQ(f.opaque.size(), 2u);
  seat->gameObject()->SetActive(false);
  f = Gather();
  EXPECT_EQ(skin->rebuilds(), 3);
  EXPECT_EQ(skin->mesh().triangleCount(), 12u);
  EXPECT_EQ(f.opaque.size(), 1u);
  // Nothing left to draw: no item, no caster.
  tail->SetEnabled(false);
  f = Gather();
  EXPECT_TRUE(f.opaque.empty());
  EXPECT_TRUE(f.casters.empty());
}

TEST_F(RigidSkinTest, PartsPastTheLimitsAreDrawnOnTheirOwn) {
  MaterialRef paint = Paint("Paint");
  for (int i = 0; i < RigidSkin::kMaxBones + 3; ++i)
    Part("Link" + std::to_string(i), paint, Vec3(0.1f * float(i), 0.0f, 0.0f));
  const FrameList f = Gather();
  EXPECT_EQ(int(skin->bones().size()), RigidSkin::kMaxBones);
  ASSERT_EQ(skin->leftOver().size(), 3u);
  // The skin's draw, and the three left over drawn together as copies of one box.
  EXPECT_EQ(f.opaque.size(), 4u);
  size_t triangles = 0;
  for (const DrawItem& d : f.opaque) triangles += d.range.indexCount / 3;
  EXPECT_EQ(triangles, size_t(RigidSkin::kMaxBones + 3) * 12u);
}

TEST_F(RigidSkinTest, CopiesOfAModelShareOneMesh) {
  MaterialRef paint = Paint("Paint");
  Part("Body", paint, Vec3(0.0f));
  Part("Wheel", paint, Vec3(0.0f, 0.0f, 1.0f));
  GameObject* copy = scene.Instantiate(root, Vec3(3.0f, 0.0f, 6.0f), kIdentity);
  Gather();
  const RigidSkin* other = copy->GetComponent<RigidSkin>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(&other->mesh(), &skin->mesh());
  EXPECT_NE(other->bones()[0], skin->bones()[0]) << "each posed where it stands";
}

}  // namespace
}  // namespace rs
