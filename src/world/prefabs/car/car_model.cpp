// The car's look: body with wheel arches, windows, roof and pillars, bumpers, grille, lights,
// mirrors, seats and dashboard, the driver's door and the steering wheel, all from our
// primitive meshes. The pieces that never move are merged into one mesh per material, so a
// car costs a handful of draws and every copy of a template shares them. Sizes follow the
// catalogue's wheel radius, wheelbase and track; the style picks the shape: a hatchback with
// a sloping tailgate, a pickup with a cab and an open bed (and a tow ball), or a tall van.

#include "world/prefabs/car/car_model.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/animation.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "world/prefabs/model_merge.h"

namespace rs {

namespace {

MaterialRef Mat(const std::string& name, Vec3 rgb, float metallic, float gloss) {
  auto m = std::make_shared<Material>(name, Vec4(rgb, 1.0f));
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

Mat4 Pose(Vec3 at, Quat rotation = kIdentity) {
  return glm::translate(Mat4(1.0f), at) * glm::mat4_cast(rotation);
}

// Pieces gathered per material and merged into one mesh each under one object.
class Batch {
 public:
  void Add(const MaterialRef& m, Mesh mesh, const Mat4& pose) {
    auto& list = pieces_[m.get()];
    if (list.empty()) order_.push_back(m);
    list.push_back({std::move(mesh), pose});
  }
  void Box(const MaterialRef& m, Vec3 center, Vec3 size, Quat rotation = kIdentity) {
    Add(m, Mesh::Box(size), Pose(center, rotation));
  }
  // A box from its lower corner to its upper corner (axis-aligned in the model frame).
  void Span(const MaterialRef& m, Vec3 lo, Vec3 hi) {
    if (hi.x <= lo.x || hi.y <= lo.y || hi.z <= lo.z) return;
    Box(m, (lo + hi) * 0.5f, hi - lo);
  }
  // A bar of the given section whose length runs from a to b.
  void Strut(const MaterialRef& m, Vec3 a, Vec3 b, Vec2 section) {
    const Vec3 d = b - a;
    Box(m, (a + b) * 0.5f, Vec3(section.x, section.y, glm::length(d)), LookRotation(d, kUp));
  }
  // One renderer on the holder, a submesh per material: one draw per material, one into the
  // shadow map. The lights keep objects of their own, named after their material, as the
  // game switches them by themselves.
  void Build(GameObject* parent, const std::string& name) {
    GameObject* holder = parent->scene()->CreateGameObject(name, parent);
    MaterialMeshes joined;
    for (const MaterialRef& m : order_) {
      if (m->emission == Vec4(0.0f)) {
        for (const auto& [mesh, pose] : pieces_[m.get()]) joined.Add(m, mesh, pose);
        continue;
      }
      std::vector<MeshPiece> pieces;
      for (const auto& [mesh, pose] : pieces_[m.get()]) pieces.push_back({&mesh, pose});
      GameObject* part = parent->scene()->CreateGameObject(m->name, holder);
      part->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(MergeMeshes(pieces)), m);
    }
    if (joined.empty()) return;
    auto* r = holder->AddComponent<MeshRenderer>(joined.Join(), joined.materials().front());
    r->SetMaterials(joined.materials());
  }

 private:
  struct Piece {
    Mesh mesh;
    Mat4 pose;
  };
  std::map<const Material*, std::vector<Piece>> pieces_;
  std::vector<MaterialRef> order_;
};

// The shape of each style, in metres above the ground and along the car.
struct Shape {
  float overhangFront, overhangRear, width;
  float belt, roof;       // heights of the window line and the roof
  float hood;             // from the front end to the windscreen's foot
  float screen;           // the windscreen's slope, along z
  float cabin;            // from the windscreen's foot to the back of the glass
  float rearSlope;        // the tailgate's slope, along z (0: upright)
  bool bed = false;       // an open load bed behind the cab
  bool cargoBox = false;  // a closed load box behind the front doors
};

Shape ShapeOf(const std::string& style) {
  if (style == "pickup")
    return {0.85f, 1.05f, 1.80f, 1.02f, 1.66f, 1.15f, 0.55f, 1.55f, 0.0f, true};
  if (style == "van")
    return {0.55f, 0.65f, 1.86f, 1.08f, 2.02f, 0.55f, 0.45f, 1.35f, 0.0f, false, true};
  return {0.72f, 0.55f, 1.72f, 0.96f, 1.47f, 1.0f, 0.62f, 2.5f, 0.3f};
}

// The driver's door: a panel (its window wound down) on a pivot at the front hinge, with a clip
// that swings it open and shut again (played on getting in and on getting out).
void BuildDoor(GameObject* model, const CarMaterials& m, const CarLayout& c, float length) {
  const float x = -c.width * 0.5f - 0.012f;
  GameObject* door = model->scene()->CreateGameObject("Door", model);
  door->transform()->SetLocalPosition(Vec3(x, 0.0f, c.cabFrontZ - 0.05f));
  Batch b;
  const float low = c.sillY + 0.06f, high = c.beltY;
  b.Span(m.paint, Vec3(-0.015f, low, -length), Vec3(0.015f, high, 0.0f));
  // The shut lines at its front and rear edges.
  for (float z : {-0.012f, -length})
    b.Span(m.trim, Vec3(-0.02f, low, z), Vec3(-0.013f, high, z + 0.012f));
  b.Span(m.chrome, Vec3(-0.035f, high - 0.16f, -length + 0.12f),
         Vec3(-0.015f, high - 0.12f, -length + 0.3f));
  b.Build(door, "DoorPanel");
  auto* anim = door->AddComponent<SimpleAnimation>();
  // Open by 62 degrees about the hinge (the rear edge swings out to the left), hold, shut.
  anim->clip.keys = {{0.0f, door->transform()->localPosition(), Vec3(0.0f)},
                     {0.35f, door->transform()->localPosition(), Vec3(0.0f, 62.0f, 0.0f)},
                     {0.85f, door->transform()->localPosition(), Vec3(0.0f, 62.0f, 0.0f)},
                     {1.25f, door->transform()->localPosition(), Vec3(0.0f)}};
}

// The column leans towards the driver; the wheel turns about the column's axis.
void BuildSteeringWheel(GameObject* model, const CarMaterials& m, const CarLayout& c) {
  GameObject* column = model->scene()->CreateGameObject("SteeringColumn", model);
  column->transform()->SetLocalPosition(c.steeringWheel);
  column->transform()->SetLocalRotation(Euler(-62.0f, 0.0f, 0.0f));
  GameObject* wheel = model->scene()->CreateGameObject("SteeringWheel", column);
  Batch b;
  b.Add(m.interior, Mesh::Torus(0.18f, 0.022f, 24, 8), Mat4(1.0f));
  b.Box(m.interior, Vec3(0.0f), Vec3(0.34f, 0.03f, 0.05f));  // the spoke across
  b.Box(m.interior, Vec3(0.0f, 0.0f, -0.09f), Vec3(0.05f, 0.03f, 0.18f));
  b.Box(m.trim, Vec3(0.0f, -0.01f, 0.0f), Vec3(0.09f, 0.04f, 0.09f));  // the hub
  b.Build(wheel, "SteeringWheelModel");
  Batch shaft;
  shaft.Box(m.trim, Vec3(0.0f, -0.2f, 0.0f), Vec3(0.06f, 0.4f, 0.06f));
  shaft.Build(column, "Shaft");
}

}  // namespace

CarMaterials MakeCarMaterials(const CarEntry& e) {
  CarMaterials m;
  const std::string tag = "_" + e.look.style;
  m.paint = Mat("CarPaint" + tag, e.look.primary, 0.35f, 0.8f);
  m.trim = Mat("CarTrim" + tag, e.look.secondary, 0.2f, 0.4f);
  m.glass = Mat("CarGlass", Vec3(0.12f, 0.16f, 0.2f), 0.6f, 0.95f);
  m.interior = Mat("CarInterior", Vec3(0.08f, 0.08f, 0.09f), 0.0f, 0.25f);
  m.tyre = Mat("CarTyre", Vec3(0.04f), 0.0f, 0.2f);
  m.rim = Mat("CarRim", Vec3(0.7f, 0.71f, 0.73f), 0.8f, 0.7f);
  m.chrome = Mat("CarChrome", Vec3(0.8f, 0.8f, 0.82f), 0.9f, 0.9f);
  m.headlight = Mat("CarHeadlight", Vec3(1.0f, 0.97f, 0.86f), 0.0f, 0.95f);
  m.headlight->emission = Vec4(1.1f, 1.05f, 0.9f, 0.0f);
  m.taillight = Mat("CarTaillight", Vec3(0.75f, 0.04f, 0.04f), 0.0f, 0.9f);
  m.taillight->emission = Vec4(0.8f, 0.04f, 0.04f, 0.0f);
  return m;
}

CarLayout BuildCarBody(GameObject* root, const CarEntry& e, const CarMaterials& m) {
  const Shape s = ShapeOf(e.look.style);
  const float r = e.look.wheelRadius, wb = e.look.wheelbase;
  const float g = -kCarOriginHeight;  // the ground
  CarLayout c;
  c.width = s.width;
  c.length = wb + s.overhangFront + s.overhangRear;
  const float zf = wb * 0.5f + s.overhangFront, zr = -wb * 0.5f - s.overhangRear;
  const float hw = s.width * 0.5f;
  c.sillY = g + 0.32f;
  c.beltY = g + s.belt;
  c.roofY = g + s.roof;
  c.height = s.roof;
  c.cabFrontZ = zf - s.hood;
  c.cabRearZ = c.cabFrontZ - s.cabin;

  GameObject* model = root->scene()->CreateGameObject("CarModel", root);
  Batch b;

  // The body below the window line, with an arch over each wheel.
  const float arch = r + 0.09f, archTop = std::min(g + 2.0f * r + 0.1f, c.beltY - 0.1f);
  const float bodyRearZ = s.bed ? c.cabRearZ : zr;  // the bed has its own sides
  b.Span(m.paint, Vec3(-hw, archTop, bodyRearZ), Vec3(hw, c.beltY, zf));
  const float cuts[] = {
      zr, -wb * 0.5f - arch, -wb * 0.5f + arch, wb * 0.5f - arch, wb * 0.5f + arch, zf};
  for (int i = 0; i < 6; i += 2)
    b.Span(m.paint, Vec3(-hw, c.sillY, cuts[i]), Vec3(hw, archTop, cuts[i + 1]));
  // Inner arch liners, so the wheels show against black rather than sky.
  for (float z : {-wb * 0.5f, wb * 0.5f})
    b.Span(m.interior, Vec3(-hw + 0.25f, c.sillY, z - arch), Vec3(hw - 0.25f, archTop, z + arch));
  b.Span(m.interior, Vec3(-hw + 0.1f, c.sillY - 0.04f, zr + 0.1f),
         Vec3(hw - 0.1f, c.sillY, zf - 0.1f));

  // The glasshouse: windscreen, side and rear glass, roof and pillars.
  const float glassW = s.width - 0.12f, topY = c.roofY - 0.06f, glassH = topY - c.beltY;
  const float screenTopZ = c.cabFrontZ - s.screen;
  const float glassRearZ = s.cargoBox ? c.cabFrontZ - 1.25f : c.cabRearZ;
  b.Add(m.glass, Mesh::Ramp(glassW, glassH, s.screen),
        Pose(Vec3(0.0f, c.beltY, c.cabFrontZ - s.screen * 0.5f), Euler(0.0f, 180.0f, 0.0f)));
  // Side panes; the driver's window is wound down, so the driver shows at the wheel.
  const float paneRearZ = glassRearZ + s.rearSlope, gx = glassW * 0.5f, pane = 0.012f;
  b.Span(m.glass, Vec3(gx - pane, c.beltY, paneRearZ), Vec3(gx, topY, screenTopZ));
  b.Span(m.glass, Vec3(-gx, c.beltY, paneRearZ), Vec3(-gx + pane, topY, c.cabFrontZ - 1.24f));
  if (s.rearSlope > 0.0f)
    b.Add(m.glass, Mesh::Ramp(glassW, glassH, s.rearSlope),
          Pose(Vec3(0.0f, c.beltY, glassRearZ + s.rearSlope * 0.5f)));
  else
    b.Span(m.glass, Vec3(-gx, c.beltY, glassRearZ), Vec3(gx, topY, glassRearZ + pane));
  const float roofRearZ = s.cargoBox ? zr + 0.02f : glassRearZ + s.rearSlope;
  b.Span(m.paint, Vec3(-hw + 0.04f, topY, roofRearZ - 0.02f),
         Vec3(hw - 0.04f, c.roofY, screenTopZ + 0.04f));
  const float px = hw - 0.05f;
  for (float side : {-1.0f, 1.0f}) {
    const Vec2 pillar{0.08f, 0.08f};
    b.Strut(m.paint, Vec3(side * px, c.beltY, c.cabFrontZ), Vec3(side * px, topY, screenTopZ),
            pillar);
    b.Span(m.paint, Vec3(side * px - 0.04f, c.beltY, c.cabFrontZ - 1.3f),
           Vec3(side * px + 0.04f, topY, c.cabFrontZ - 1.18f));  // behind the front door
    if (!s.cargoBox)
      b.Strut(m.paint, Vec3(side * px, c.beltY, glassRearZ),
              Vec3(side * px, topY, glassRearZ + s.rearSlope), Vec2(0.12f, 0.1f));
  }
  if (s.cargoBox) b.Span(m.paint, Vec3(-hw, c.beltY, zr), Vec3(hw, c.roofY - 0.02f, glassRearZ));

  // A trim strip along the window line, and the right door's shut lines.
  for (float side : {-1.0f, 1.0f})
    b.Span(m.trim, Vec3(side > 0.0f ? hw : -hw - 0.03f, c.beltY - 0.02f, glassRearZ),
           Vec3(side > 0.0f ? hw + 0.03f : -hw, c.beltY + 0.01f, c.cabFrontZ));
  for (float z : {c.cabFrontZ - 0.062f, c.cabFrontZ - 1.15f})
    b.Span(m.trim, Vec3(hw, c.sillY + 0.06f, z), Vec3(hw + 0.006f, c.beltY, z + 0.012f));

  // The pickup's bed: floor, sides and tailgate, and the tow ball under the rear bumper.
  if (s.bed) {
    const float floorY = g + 0.78f, sideTop = c.beltY + 0.02f;
    b.Span(m.paint, Vec3(-hw, c.sillY, zr), Vec3(hw, floorY, c.cabRearZ));
    b.Span(m.trim, Vec3(-hw + 0.07f, floorY, zr + 0.07f),
           Vec3(hw - 0.07f, floorY + 0.02f, c.cabRearZ));
    for (float side : {-1.0f, 1.0f})
      b.Span(m.paint, Vec3(side > 0 ? hw - 0.07f : -hw, floorY, zr),
             Vec3(side > 0 ? hw : -hw + 0.07f, sideTop, c.cabRearZ));
    b.Span(m.paint, Vec3(-hw + 0.07f, floorY, zr), Vec3(hw - 0.07f, sideTop - 0.04f, zr + 0.07f));
    b.Span(m.chrome, Vec3(-hw, sideTop, zr), Vec3(-hw + 0.07f, sideTop + 0.015f, c.cabRearZ));
    b.Span(m.chrome, Vec3(hw - 0.07f, sideTop, zr), Vec3(hw, sideTop + 0.015f, c.cabRearZ));
    c.hitch = Vec3(0.0f, g + 0.48f, zr - 0.28f);
    c.hasHitch = true;
    b.Span(m.trim, Vec3(-0.05f, c.hitch.y - 0.1f, zr - 0.26f), Vec3(0.05f, c.hitch.y - 0.03f, zr));
    b.Add(m.chrome, Mesh::Sphere(0.045f, 12, 8), Pose(c.hitch));
  }

  // Bumpers, grille, lights and mirrors.
  const float bumperLow = c.sillY - 0.02f, bumperHigh = c.sillY + 0.22f;
  b.Span(m.trim, Vec3(-hw - 0.02f, bumperLow, zf - 0.1f), Vec3(hw + 0.02f, bumperHigh, zf + 0.08f));
  b.Span(m.trim, Vec3(-hw - 0.02f, bumperLow, zr - 0.08f), Vec3(hw + 0.02f, bumperHigh, zr + 0.1f));
  const float lampY = c.beltY - 0.16f;
  b.Span(m.trim, Vec3(-hw + 0.45f, lampY - 0.14f, zf),
         Vec3(hw - 0.45f, lampY + 0.08f, zf + 0.015f));
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (hw - 0.24f);
    b.Span(m.headlight, Vec3(x - 0.17f, lampY - 0.07f, zf),
           Vec3(x + 0.17f, lampY + 0.07f, zf + 0.02f));
    const float outer = side * hw, inner = side * (hw - 0.14f);
    b.Span(m.taillight, Vec3(std::min(outer, inner), lampY - 0.14f, zr - 0.02f),
           Vec3(std::max(outer, inner), lampY + 0.1f, zr));
    b.Span(m.trim, Vec3(side * hw - 0.06f, c.beltY + 0.04f, c.cabFrontZ - 0.22f),
           Vec3(side * hw + 0.06f, c.beltY + 0.16f, c.cabFrontZ - 0.12f) + Vec3(side * 0.1f, 0, 0));
  }

  // Inside: dashboard, two seats.
  b.Span(m.interior, Vec3(-hw + 0.1f, c.beltY - 0.25f, c.cabFrontZ - 0.35f),
         Vec3(hw - 0.1f, c.beltY + 0.05f, c.cabFrontZ + 0.05f));
  const float seatZ = c.cabFrontZ - 1.05f, cushionTop = g + 0.56f;
  for (float x : {-0.4f, 0.4f}) {
    b.Span(m.interior, Vec3(x - 0.25f, cushionTop - 0.14f, seatZ - 0.25f),
           Vec3(x + 0.25f, cushionTop, seatZ + 0.25f));
    b.Strut(m.interior, Vec3(x, cushionTop, seatZ - 0.27f),
            Vec3(x, cushionTop + 0.65f, seatZ - 0.4f), Vec2(0.48f, 0.1f));
  }
  b.Build(model, "Body");
  c.driverSeat = Vec3(-0.4f, cushionTop, seatZ);
  c.steeringWheel = Vec3(-0.4f, c.beltY + 0.08f, c.cabFrontZ - 0.56f);

  BuildDoor(model, m, c, 1.1f);
  BuildSteeringWheel(model, m, c);
  return c;
}

GameObject* BuildCarWheel(GameObject* parent, const std::string& name, float radius, bool left,
                          const CarMaterials& m) {
  GameObject* wheel = parent->scene()->CreateGameObject(name, parent);
  Batch b;
  // The cylinder stands along y: lay it along the axle (x).
  const Quat axle = Euler(0.0f, 0.0f, 90.0f);
  b.Add(m.tyre, Mesh::Cylinder(radius, 0.21f, 20), Pose(Vec3(0.0f), axle));
  const float face = left ? -0.1f : 0.1f;
  b.Add(m.rim, Mesh::Cylinder(radius * 0.62f, 0.02f, 16), Pose(Vec3(face, 0.0f, 0.0f), axle));
  // Spokes, so the spin shows.
  for (int i = 0; i < 5; ++i)
    b.Box(m.rim, Vec3(face * 1.05f, 0.0f, 0.0f), Vec3(0.02f, radius * 1.1f, 0.06f),
          AngleAxis(72.0f * float(i), kRight));
  b.Build(wheel, "WheelModel");
  return wheel;
}

}  // namespace rs
