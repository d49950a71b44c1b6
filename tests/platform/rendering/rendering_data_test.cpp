// The drawing data that works without GL: shapes, materials, batching, particles, settings,
// mip chains and PNG files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/store.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// One row of the shape table. The mesh is built through a function, so the builder runs inside the
// test body and not while the table is set up.
struct ShapeCase {
  const char* name;
  std::function<Mesh()> make;
  MeshBounds expected;
  bool convex;  // every face's outward normal points away from the centre
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Every builder: indices in range, unit normals, triangles wound counter-clockwise seen from
// outside (the face normal from the winding agrees with the vertex normals, and for convex
// shapes points away from the centre), and the documented extents.
TEST_P(ShapeTest, WindingNormalsAndExtents) {
  // The checks on count and range use ASSERT because the loops below index the vertex list without
  // any check of their own. A bad index ends the test here instead of reading outside the vector.
  const ShapeCase& c = GetParam();
  const Mesh m = c.make();
  ASSERT_GT(m.triangleCount(), 0u);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  for (const MeshVertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);

  const MeshBounds b = m.bounds();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(b.min[k], c.expected.min[k], 1e-3f) << "axis " << k;
    EXPECT_NEAR(b.max[k], c.expected.max[k], 1e-3f) << "axis " << k;
  }
  const Vec3 centre = b.center();
  // Disagreeing faces are counted and reported once at the end, so a builder with flipped winding
  // gives one failure with a number, not one per triangle. A triangle of a convex shape that fails
  // both checks counts twice.
  int disagree = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const MeshVertex& a = m.vertices[m.indices[t]];
    const MeshVertex& p = m.vertices[m.indices[t + 1]];
    const MeshVertex& q = m.vertices[m.indices[t + 2]];
    // The cross product points to the side from which a, p, q run counter-clockwise, and its
    // length is twice the triangle's area. A triangle with no area has no direction, and
    // normalizing its cross product would divide by about zero, hence the skip below.
    const Vec3 cross = glm::cross(p.position - a.position, q.position - a.position);
    if (glm::length(cross) < 1e-6f) continue;  // the poles' slivers
    const Vec3 face = glm::normalize(cross);
    // The sum is not divided by three because only the sign of the dot product matters.
    const Vec3 avg = a.normal + p.normal + q.normal;
    if (glm::dot(face, avg) <= 0.0f) ++disagree;
    const Vec3 mid = (a.position + p.position + q.position) / 3.0f;
    // This holds only for convex shapes. On the inner side of the torus, a point at (1.5, 0, 0)
    // has the normal (-1, 0, 0), which faces the centre although the winding is right.
    if (c.convex && glm::dot(face, mid - centre) <= 0.0f) ++disagree;
  }
  EXPECT_EQ(disagree, 0);
}

// The last argument turns each row's name into the test's suffix, so names must be unique and made
// of letters, digits or underscores. Extents are worked out by hand from the arguments: the torus
// reaches 2 + 0.5 = 2.5 outwards and only the tube radius, 0.5, up and down.
INSTANTIATE_TEST_SUITE_P(
    Builders, ShapeTest,
    ::testing::Values(ShapeCase{"Box",
                                [] {
                                  // Box takes full side lengths, so 2 x 1 x 4 reaches 1, 0.5 and 2
                                  // to each side of the origin.
                                  return Mesh::Box({2.0f, 1.0f, 4.0f});
                                },
                                {{-1.0f, -0.5f, -2.0f}, {1.0f, 0.5f, 2.0f}},
                                true},
                      ShapeCase{"Cylinder",
                                [] { return Mesh::Cylinder(0.5f, 2.0f, 16); },
                                {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                                true},
                      ShapeCase{"Sphere",
                                [] { return Mesh::Sphere(1.5f, 16, 12); },
                                {{-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
                                true},
                      // The height counts both caps.
                      ShapeCase{"Capsule",
                                [] { return Mesh::Capsule(0.5f, 3.0f, 16, 6); },
                                {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
                                true},
                      // Too short for a straight part: a sphere of the radius.
                      ShapeCase{"ShortCapsule",
                                [] { return Mesh::Capsule(0.5f, 0.4f, 16, 6); },
                                {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                true},
                      ShapeCase{"Torus",
                                [] { return Mesh::Torus(2.0f, 0.5f, 24, 12); },
                                {{-2.5f, -0.5f, -2.5f}, {2.5f, 0.5f, 2.5f}},
                                false},
                      // Rests on y = 0 and rises towards +z.
                      ShapeCase{"Ramp",
                                [] { return Mesh::Ramp(2.0f, 1.0f, 4.0f); },
                                {{-1.0f, 0.0f, -2.0f}, {1.0f, 1.0f, 2.0f}},
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

// The extents alone cannot catch a ramp that rises the wrong way, since its mirror image in z has
// the same bounds.
TEST(Ramp, HighEndIsTowardsPlusZ) {
  const Mesh m = Mesh::Ramp(2.0f, 1.0f, 4.0f);
  for (const MeshVertex& v : m.vertices) {
    // The ramp is 1 high, so half of that picks out the vertices of the top edge.
    if (v.position.y > 0.5f) {
      EXPECT_FLOAT_EQ(v.position.z, 2.0f);
    }
  }
}

TEST(Mesh, AppendMovesPointsAndTurnsNormalsAndIdsChange) {
  Mesh base = Mesh::Box(Vec3(1.0f));
  // Sets one submesh over the whole box, so there is a last entry for Append to extend and for
  // back() to read.
  base.submeshes = {{0, uint32_t(base.indices.size())}};
  const uint64_t before = base.id();
  // Read from right to left: a quarter turn, then twice the width along x, then a shift by 10. The
  // uneven scale is there because it would leave normals at the wrong length if they were
  // transformed like points.
  const Mat4 move = glm::translate(Mat4(1.0f), Vec3(10.0f, 0.0f, 0.0f)) *
                    glm::scale(Mat4(1.0f), Vec3(2.0f, 1.0f, 1.0f)) *
                    glm::mat4_cast(AngleAxis(90.0f, kUp));
  // A second, untouched box serves as the source and as the yardstick for the counts, since base
  // grows.
  const Mesh box = Mesh::Box(Vec3(1.0f));
  base.Append(box, move);
  // The id stands for the mesh's content, so a change in place has to give a new one.
  EXPECT_NE(base.id(), before);
  EXPECT_EQ(base.vertices.size(), 2 * box.vertices.size());
  // Appended triangles extend the last submesh.
  EXPECT_EQ(base.submeshes.back().indexCount, base.indices.size());
  // A quarter turn leaves the unit box's extents alone, the scale makes x run from -1 to 1, and
  // the shift makes that 9 to 11. The low end, -0.5, still comes from the original box.
  const MeshBounds b = base.bounds();
  EXPECT_NEAR(b.max.x, 11.0f, 1e-4f);
  EXPECT_NEAR(b.min.x, -0.5f, 1e-4f);
  for (size_t i = box.vertices.size(); i < base.vertices.size(); ++i)
    EXPECT_NEAR(glm::length(base.vertices[i].normal), 1.0f, 1e-4f);
  // A copy is new content as far as uploads go.
  const Mesh copy = base;
  EXPECT_NE(copy.id(), base.id());

  // The sources are passed by pointer, so they must live until the call returns.
  const Mesh merged = MergeMeshes({{&box, Mat4(1.0f)}, {&box, move}});
  EXPECT_EQ(merged.triangleCount(), 2 * box.triangleCount());
}

TEST(Material, PropertiesAndCopies) {
  Material m("Paint", Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(m.HasProperty("_Metallic"));
  EXPECT_TRUE(m.HasProperty("_Glossiness"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.5f);
  EXPECT_FALSE(m.HasProperty("_Missing"));
  // A missing property reads as zero, so only HasProperty can tell it from one that was set to
  // zero.
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0.0f);
  m.SetFloat("_Metallic", 0.7f);
  // The copy must own its values: after both the colour and a property change on it, the original
  // is checked for its old ones.
  Material copy = m;
  copy.color = Vec4(0.0f, 0.0f, 1.0f, 1.0f);
  copy.SetFloat("_Metallic", 0.1f);
  EXPECT_EQ(copy.name, "Paint");
  EXPECT_FLOAT_EQ(m.GetFloat("_Metallic"), 0.7f);
  EXPECT_FLOAT_EQ(m.color.r, 1.0f);
}

TEST(MeshRenderer, MaterialListReadAndWrittenBack) {
  auto a = std::make_shared<Material>("A"), b = std::make_shared<Material>("B");
  MeshRenderer r(std::make_shared<const Mesh>(Mesh::Box(Vec3(1.0f))), a);
  EXPECT_EQ(r.sharedMaterial(), a);
  const uint64_t v0 = r.materialsVersion();
  // This is a separate vector, so the push_back below does not reach the renderer until
  // SetMaterials writes the list back.
  std::vector<MaterialRef> list = r.materials();
  list.push_back(b);
  r.SetMaterials(list);
  // The version has to rise on a write, which gives a cheap way to notice a changed list without
  // comparing materials.
  EXPECT_GT(r.materialsVersion(), v0);
  EXPECT_EQ(r.materialFor(1), b);
  EXPECT_EQ(r.materialFor(5), b);  // a short list repeats its last entry
  // A negative index falls back to the first entry.
  EXPECT_EQ(r.materialFor(-1), a);
  r.SetSharedMaterial(b);
  // Setting the shared material replaces slot 0 of the list.
  EXPECT_EQ(r.materials()[0], b);
  // With no materials, both lookups give null, so the rule of repeating the last entry must not be
  // applied to an empty list.
  MeshRenderer empty;
  EXPECT_EQ(empty.sharedMaterial(), nullptr);
  EXPECT_EQ(empty.materialFor(0), nullptr);
}

// A small scene with a camera at the origin looking along +z.
class FrameListTest : public ::testing::Test {
 protected:
  FrameListTest() : scene("Frames") {
    // The active scene is global state, so the fixture sets it for each test and the destructor
    // takes it back.
    Scene::SetActive(&scene);
    GameObject* c = scene.CreateGameObject("Camera");
    cam = c->AddComponent<Camera>();
    cam->farClipPlane = 100.0f;
    box = std::make_shared<const Mesh>(Mesh::Box(Vec3(1.0f)));
  }
  // The destructor body runs before the members are destroyed, so the global pointer is cleared
  // while the scene still exists.
  ~FrameListTest() override { Scene::SetActive(nullptr); }
  // Adds one box at the given place. All of them share one mesh, and the static flag is set before
  // the first frame is gathered.
  MeshRenderer* Add(Vec3 at, MaterialRef m, bool isStatic) {
    GameObject* o = CreateShape(scene, "Shape", box, std::move(m), at);
    auto* r = o->GetComponent<MeshRenderer>();
    r->isStatic = isStatic;
    return r;
  }
  Scene scene;
  // A plain pointer to a component that belongs to the scene, not owned here.
  Camera* cam;
  std::shared_ptr<const Mesh> box;
};

TEST_F(FrameListTest, StaticRenderersMergeOncePerMaterial) {
  std::vector<MaterialRef> mats;
  // Dealing 1000 boxes out in turn to 8 materials gives 125 boxes each, so merging has to bring
  // 1000 draws down to 8.
  for (int i = 0; i < 8; ++i) mats.push_back(std::make_shared<Material>("M" + std::to_string(i)));
  for (int i = 0; i < 1000; ++i)
    Add(Vec3(float(i % 40) - 20.0f, 0.0f, 5.0f + float(i / 40)), mats[i % 8], true);
  FrameList f = GatherFrame(scene, *cam, 16.0f / 9.0f, 30.0f);
  EXPECT_EQ(f.opaque.size(), 8u);
  EXPECT_EQ(f.triangles(), 1000u * 12u);
  // The shadow map takes them by place, not by material: all stand on two chunks of ground.
  EXPECT_EQ(f.casters.size(), 2u);
  // Adding up the triangles over both chunks shows that splitting by place neither loses a box nor
  // casts one twice.
  size_t cast = 0;
  for (const DrawItem& d : f.casters) cast += d.range.indexCount / 3;
  EXPECT_EQ(cast, 1000u * 12u);
  StaticBatches& batches = scene.GetService<StaticBatches>();
  // The count is taken after the first gather, which did the merging, so the checks below measure
  // only what later gathers add.
  const int rebuilds = batches.rebuilds();
  GatherFrame(scene, *cam, 16.0f / 9.0f, 30.0f);
  EXPECT_EQ(batches.rebuilds(), rebuilds) << "an unchanged scene must not re-merge";

  // A repaint (a new material written back) is noticed.
  auto* r = scene.FindObjectsOfType<MeshRenderer>()[3];
  // Any renderer will do here. Its old material keeps 124 other boxes, so the new one comes on
  // top: 8 + 1 = 9 batches.
  r->SetSharedMaterial(std::make_shared<Material>("Repaint"));
  f = GatherFrame(scene, *cam, 16.0f / 9.0f, 30.0f);
  EXPECT_EQ(batches.rebuilds(), rebuilds + 1);
  EXPECT_EQ(f.opaque.size(), 9u);
  // Hiding every static renderer leaves no stale batch behind.
  for (MeshRenderer* m : scene.FindObjectsOfType<MeshRenderer>()) m->gameObject()->SetActive(false);
  f = GatherFrame(scene, *cam, 16.0f / 9.0f, 30.0f);
  EXPECT_TRUE(f.opaque.empty());
}

// Each object below fails or passes a different rule, so the counts at the end show which rule
// broke. The solid boxes at z = 10 and z = -10 are the only two casters: glass, disabled, masked,
// and far objects cast nothing.
TEST_F(FrameListTest, MovingRenderersCulledAndSorted) {
  auto solid = std::make_shared<Material>("Solid");
  auto glass = std::make_shared<Material>("Glass");
  glass->transparent = true;
  Add({0, 0, 10}, solid, false);   // in view
  Add({0, 0, -10}, solid, false);  // behind, within shadow distance: casts only
  Add({0, 0, -80}, solid, false);  // behind and far: nothing
  Add({0, 0, 150}, solid, false);  // beyond the far plane
  Add({0, 0, 5}, glass, false);
  Add({0, 0, 20}, glass, false);
  MeshRenderer* off = Add({1, 0, 10}, solid, false);
  off->SetEnabled(false);
  GameObject* hidden = Add({2, 0, 10}, solid, false)->gameObject();
  hidden->SetLayer(5);
  // Clears bit 5 and leaves the others set, so only layer 5 is hidden from this camera.
  cam->cullingMask = ~(1u << 5);

  // The last argument is the shadow distance: 30 takes in the box 10 behind the camera but not the
  // one 80 behind.
  const FrameList f = GatherFrame(scene, *cam, 1.0f, 30.0f);
  ASSERT_EQ(f.opaque.size(), 1u);
  // GLM stores matrices by column, so column 3 holds the object's position.
  EXPECT_FLOAT_EQ(f.opaque[0].model[3].z, 10.0f);
  EXPECT_EQ(f.casters.size(), 2u);
  ASSERT_EQ(f.transparent.size(), 2u);
  // Blending mixes with what is already drawn, so glass has to be drawn from back to front.
  EXPECT_FLOAT_EQ(f.transparent[0].model[3].z, 20.0f) << "far glass first";
  EXPECT_FLOAT_EQ(f.transparent[1].model[3].z, 5.0f);
  EXPECT_TRUE(GatherFrame(scene, *cam, 1.0f, 0.0f).casters.empty()) << "no shadow distance";
}

TEST(Camera, ScreenPointsAndClipping) {
  Scene scene("Cam");
  GameObject* o = scene.CreateGameObject("Camera");
  o->transform()->SetPosition({0, 1, 0});
  Camera* cam = o->AddComponent<Camera>();
  // The camera sits at height 1, so a point at the same height straight ahead lands in the middle
  // of the 320 x 180 image, at (160, 90). The third value is the depth in world units.
  const Vec3 ahead = cam->WorldToScreenPoint({0, 1, 10}, 320, 180);
  EXPECT_NEAR(ahead.x, 160.0f, 1e-3f);
  EXPECT_NEAR(ahead.y, 90.0f, 1e-3f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
  // Right is +x on screen, up is towards row 0.
  EXPECT_GT(cam->WorldToScreenPoint({1, 1, 10}, 320, 180).x, 160.0f);
  EXPECT_LT(cam->WorldToScreenPoint({0, 2, 10}, 320, 180).y, 90.0f);
  // A point behind the camera gives a negative depth, which is the sign to look at before using
  // its x and y.
  EXPECT_LT(cam->WorldToScreenPoint({0, 1, -5}, 320, 180).z, 0.0f);
  // A far clip the settings menu writes shows in the projection.
  cam->farClipPlane = 200.0f;
  // The far plane maps to a depth of 1 after the divide by w. At 250 the point lies past the new
  // limit of 200, so it must come out above 1.
  const Vec4 clip = cam->projectionMatrix(1.0f) * cam->viewMatrix() * Vec4(0, 1, 250, 1);
  EXPECT_GT(clip.z / clip.w, 1.0f);
}

TEST(Particles, PlayStopClearAndLimits) {
  Scene scene("Fx");
  GameObject* o = scene.CreateGameObject("Fx");
  ParticleSettings s;
  s.emissionRate = 100.0f;
  s.lifetime = 0.5f;
  s.maxParticles = 30;
  auto* fx = o->AddComponent<ParticleSystem>(s);
  // A new system does not play by itself, so Simulate makes nothing until Play is called.
  EXPECT_FALSE(fx->isPlaying());
  fx->Simulate(0.1f);
  EXPECT_EQ(fx->particleCount(), 0) << "not playing: no particles";
  fx->Play();
  fx->Simulate(0.1f);
  // 100 particles a second for 0.1 seconds makes 10.
  EXPECT_EQ(fx->particleCount(), 10);
  fx->Simulate(0.2f);
  EXPECT_EQ(fx->particleCount(), 30) << "capped at maxParticles";
  fx->Simulate(0.0f);
  fx->Simulate(-1.0f);
  EXPECT_EQ(fx->particleCount(), 30) << "no time, no change";
  fx->Stop();
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->particleCount(), 30) << "stopping lets the live ones fade";
  // The two steps add 0.8 seconds, more than the lifetime of 0.5, so even the youngest particle is
  // gone, and a stopped system makes no new ones.
  fx->Simulate(0.4f);
  fx->Simulate(0.4f);
  EXPECT_EQ(fx->particleCount(), 0) << "every particle dies after its lifetime";
  fx->Play();
  fx->Simulate(0.05f);
  EXPECT_GT(fx->particleCount(), 0) << "plays again after a stop";
  // Unlike Stop, Clear removes the live particles at once, and it ends playing too.
  fx->Clear();
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_FALSE(fx->isPlaying());
}

TEST(Particles, SparksFallAndSmokeRisesFromTheEmitter) {
  Scene scene("Fx");
  GameObject* o = scene.CreateGameObject("Fx");
  o->transform()->SetPosition({3, 1, 0});
  auto* sparks = o->AddComponent<ParticleSystem>(ParticleSettings::Sparks());
  GameObject* o2 = scene.CreateGameObject("Smoke");
  auto* smoke = o2->AddComponent<ParticleSystem>(ParticleSettings::SkidSmoke());
  sparks->Play();
  smoke->Play();
  sparks->Simulate(0.02f);
  ASSERT_GT(sparks->particleCount(), 0);
  // Positions are in world space: a fresh spark is near the emitter at (3, 1, 0), not near the
  // origin.
  EXPECT_NEAR(glm::length(sparks->particles()[0].position - Vec3(3, 1, 0)), 0.0f, 0.2f);
  for (int i = 0; i < 10; ++i) {
    sparks->Simulate(0.02f);
    smoke->Simulate(0.02f);
  }
  // Gravity pulls sparks: the oldest one is slower upwards than it started.
  const Particle& first = sparks->particles()[0];
  // By now 0.02 + 10 x 0.02 = 0.22 seconds have been simulated, and the upward speed must have
  // dropped below 3.6.
  EXPECT_LT(first.velocity.y, 6.0f * 0.6f);
  for (const Particle& p : smoke->particles()) EXPECT_GT(p.velocity.y, 0.0f);
  // Disabling the effect's object clears it.
  o->SetActive(false);
  EXPECT_EQ(sparks->particleCount(), 0);
}

TEST(Settings, ProfileCopiesAreDeepAndLookupsFindKinds) {
  PostProcessProfile p;
  EXPECT_EQ(p.Get<Bloom>(), nullptr);
  Bloom& b = p.Add<Bloom>();
  // Comparing addresses shows that no second Bloom was made.
  EXPECT_EQ(&p.Add<Bloom>(), &b) << "adding twice returns the first";
  p.Add<AmbientOcclusion>().active = false;
  EXPECT_NE(p.Get<AmbientOcclusion>(), nullptr);
  // Get finds a setting whether or not it is active, while GetActive treats an inactive one as
  // absent.
  EXPECT_EQ(p.GetActive<AmbientOcclusion>(), nullptr);
  EXPECT_EQ(p.Get<DepthOfField>(), nullptr);
  PostProcessProfile copy = p;
  copy.Get<Bloom>()->active = false;
  EXPECT_TRUE(p.Get<Bloom>()->active);

  QualitySettings::shadowResolution = ShadowResolution::High;
  EXPECT_EQ(QualitySettings::shadowMapSize(), 2048);
  // Quality settings are static and outlive the test, so they are reset here. That also shows the
  // defaults.
  QualitySettings::Reset();
  EXPECT_EQ(QualitySettings::shadowMapSize(), 1024);
  EXPECT_EQ(QualitySettings::shadows, ShadowQuality::HardOnly);
}

// Fog and ambient light are the scene's own: each scene load starts from the defaults, so one
// scene's fog does not hang over the next one's.
TEST(Settings, EverySceneLoadStartsWithoutTheLastScenesFogAndAmbient) {
  // Scene loading runs against a store in memory. Only a plain pointer is registered, so it has to
  // be taken back before the local owner goes out of scope.
  auto store = KeyValueStore::InMemory();
  KeyValueStore::SetCurrent(store.get());
  // A snapshot of the render settings as a scene finds them. It is needed because the settings are
  // global, and after the load they already hold what the scene itself wrote.
  struct Seen {
    bool fog;
    FogMode mode;
    Vec3 ambient, fogColor;
    float start, end, density;
  } seen{};
  SceneManager& scenes = SceneManager::Get();
  auto probe = [&](Scene&) {
    seen = {
        RenderSettings::fog,       RenderSettings::fogMode,          RenderSettings::ambientLight,
        RenderSettings::fogColor,  RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
        RenderSettings::fogDensity};
  };
  scenes.Register("FoggyProbe", [&](Scene& s) {
    // The probe has to run before the writes below, or it would record this scene's own fog
    // instead of the starting values.
    probe(s);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::ambientLight = Vec3(0.9f);
    RenderSettings::fogColor = Vec3(0.1f);
    RenderSettings::fogStartDistance = 5.0f;
    RenderSettings::fogEndDistance = 6.0f;
    RenderSettings::fogDensity = 0.5f;
  });
  scenes.Register("ClearProbe", probe);
  // ClearProbe follows a scene that changed every probed setting, which is where a leak would
  // show. Loading FoggyProbe again also checks a scene that comes back a second time.
  for (const char* scene : {"FoggyProbe", "ClearProbe", "FoggyProbe"}) {
    // LoadNow runs the scene's function before it returns, so the snapshot can be read straight
    // away.
    ASSERT_TRUE(scenes.LoadNow(scene));
    EXPECT_FALSE(seen.fog) << scene;
    EXPECT_EQ(seen.mode, FogMode::Linear) << scene;
    EXPECT_EQ(seen.ambient, Vec3(0.36f, 0.38f, 0.42f)) << scene;
    EXPECT_EQ(seen.fogColor, Vec3(0.62f, 0.72f, 0.84f)) << scene;
    EXPECT_EQ(seen.start, 60.0f) << scene;
    EXPECT_EQ(seen.end, 400.0f) << scene;
    EXPECT_EQ(seen.density, 0.004f) << scene;
  }
  EXPECT_TRUE(RenderSettings::fog) << "the last scene's own fog is on while it runs";
  // The scene is unloaded while the store is still registered, and only then is the store taken
  // back.
  scenes.Unload();
  KeyValueStore::SetCurrent(nullptr);
}

TEST(MipChain, LevelsAverageAndLimitDropsTheLargest) {
  auto t = Texture::Checker(8, 1, Vec4(1.0f), Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  const auto full = BuildMipChain(*t, 0);
  ASSERT_EQ(full.size(), 4u);  // 8, 4, 2, 1
  EXPECT_EQ(full[1].width, 4);
  // A one-pixel checker averages to grey at the first halving.
  EXPECT_NEAR(full[1].rgba[0], 128, 1);
  // Both colours are opaque, so averaging must leave alpha at full.
  EXPECT_EQ(full[1].rgba[3], 255);
  // The second argument is how many of the largest levels to drop: without the 8, the chain is 4,
  // 2, 1.
  const auto half = BuildMipChain(*t, 1);
  ASSERT_EQ(half.size(), 3u);
  EXPECT_EQ(half[0].width, 4);
  // More levels dropped than there are: the 1x1 level stays.
  const auto tiny = BuildMipChain(*t, 10);
  // The full chain has only 4 levels, so dropping 10 must not give an empty list.
  ASSERT_EQ(tiny.size(), 1u);
  EXPECT_EQ(tiny[0].width, 1);
  // A non-square texture halves each side down to 1.
  Texture wide(8, 2);
  const auto w = BuildMipChain(wide, 0);
  // The levels are 8x2, 4x1, 2x1 and 1x1: the short side stays at 1 while the long one goes on
  // halving.
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[2].width, 2);
  EXPECT_EQ(w[2].height, 1);
}

TEST(Png, EncodesAndSavesOrExplainsWhyNot) {
  RgbImage img;
  img.width = 3;
  img.height = 2;
  // 3 x 2 pixels with 3 bytes each make 18 bytes.
  img.rgb.assign(18, 200);
  const auto png = EncodePng(img);
  // A PNG file starts with an eight-byte signature whose second to fourth bytes spell the format's
  // name.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[2], 'N');
  EXPECT_EQ(png[3], 'G');

  // The process id in the folder name keeps test runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("rs-png-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string error;
  EXPECT_TRUE(SavePng(img, (dir / "a.png").string(), error)) << error;
  EXPECT_EQ(fs::file_size(dir / "a.png"), png.size());
  // After a successful save only the final name may be left, with no partial file beside it.
  EXPECT_FALSE(fs::exists(dir / "a.png.part"));

  // SavePng does not create missing folders. It fails, and the message has to name the path.
  EXPECT_FALSE(SavePng(img, (dir / "missing" / "b.png").string(), error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  // Cleared so that the check below proves the next call wrote its own message.
  error.clear();
  // An image without pixels is refused before a file appears under the target name.
  EXPECT_FALSE(SavePng(RgbImage(), (dir / "c.png").string(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir / "c.png"));
  // A short pixel buffer is refused rather than read past its end.
  RgbImage bad = img;
  // The size still says 3 x 2, so 18 bytes are expected but only 5 are there.
  bad.rgb.resize(5);
  EXPECT_TRUE(EncodePng(bad).empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rs
