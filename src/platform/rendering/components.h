#pragma once
// The components the scene graph carries for drawing: camera, mesh renderer, sun light.
// All of them are plain data and work headless; the renderer reads them each frame.

#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "platform/scene.h"
#include "platform/ui_draw.h"

namespace rs {

struct RenderTarget;

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;     // degrees, vertical
  float nearClipPlane = 0.3f;    // m
  float farClipPlane = 1000.0f;  // m, also where drawing stops
  bool orthographic = false;
  float orthographicSize = 5.0f;  // m, half the view's height when orthographic
  // Asks for the scene's depth as a texture (depth of field and ambient occlusion read it
  // anyway; this keeps it on when they are off).
  bool depthTexture = false;
  uint32_t cullingMask = ~0u;  // bit per layer drawn
  Vec4 backgroundColor{0.52f, 0.68f, 0.86f, 1.0f};
  // Draws the scene's sky (RenderSettings::sky) behind everything instead of clearing to
  // the background colour alone; a camera that draws into a texture never does.
  bool drawSky = false;
  // Cameras with a target draw into it before the main camera (the minimap); the main camera
  // is the first enabled camera without one.
  std::shared_ptr<RenderTarget> targetTexture;
  // What the drawing adds to the pose and view angle the camera's logic set (a chase
  // camera's lag, shake and speed widening): the transform and fieldOfView keep the logic's
  // values, the picture takes these on top.
  Vec3 viewOffset{0.0f};           // m, world
  Quat viewTurn = kIdentity;       // after the transform's rotation
  float fieldOfViewOffset = 0.0f;  // degrees

  // The first active, enabled camera with no target texture in the active scene, or null.
  static Camera* main();

  // The pose and view angle as drawn, offsets included.
  Vec3 drawnPosition() const;
  Quat drawnRotation() const;
  float drawnFieldOfView() const { return fieldOfView + fieldOfViewOffset; }
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  // World point to pixels of a width x height image, origin top-left, y down; z is the
  // distance in front of the camera (negative: behind).
  Vec3 WorldToScreenPoint(Vec3 world, int width, int height) const;
};

// A colour texture a camera draws into. The renderer sets ui.rendererId (and ui's size) once
// it has made the texture, so a raw image in the interface can show it.
struct RenderTarget {
  int width = 256;  // pixels
  int height = 256;
  UiTexture ui;
};

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, MaterialRef material);

  std::shared_ptr<const Mesh> mesh;
  bool castShadows = true;
  bool receiveShadows = true;
  // Static scenery never moves after the scene is built: the renderer merges static
  // renderers that share a material into one draw.
  bool isStatic = false;

  // The material list, one per submesh (the last one repeats if the list is short).
  const std::vector<MaterialRef>& materials() const { return materials_; }
  void SetMaterials(std::vector<MaterialRef> materials);
  // The first material (null if the list is empty); setting it replaces the first entry.
  MaterialRef sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(MaterialRef material);
  MaterialRef materialFor(int submesh) const;
  // Bumped on every change of the list, so static batches notice repaints.
  uint64_t materialsVersion() const { return materialsVersion_; }

 private:
  std::vector<MaterialRef> materials_;
  uint64_t materialsVersion_ = 0;
};

enum class LightShadows { None, Hard };

// The sun: a directional light shining along its transform's forward.
class Light : public Component {
 public:
  Vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Hard;
  float shadowStrength = 0.75f;  // [0, 1]: 1 leaves shadowed places with ambient light only
  float shadowBias = 0.05f;      // m along the sun's rays, against shadow acne

  // The first active, enabled light in the active scene, or null.
  static Light* sun();
};

// Makes an object with a mesh renderer: the usual way to put a shape in a scene.
GameObject* CreateShape(Scene& scene, const std::string& name, std::shared_ptr<const Mesh> mesh,
                        MaterialRef material, Vec3 position, GameObject* parent = nullptr);

}  // namespace rs
