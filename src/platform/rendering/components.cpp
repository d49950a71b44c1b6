/*
 * Finds the camera and sun to draw with, builds camera matrices, and manages the materials of mesh
 * renderers. A camera's drawn pose feeds its view matrix, which WorldToScreenPoint combines with
 * the projection to reach pixels. Both material setters bump a version counter, so a change to the
 * list can be noticed without comparing it.
 */
#include "platform/rendering/components.h"

#include <glm/gtc/matrix_transform.hpp>

namespace rs {

Camera* Camera::main() {
  Scene* scene = Scene::Active();
  if (!scene) return nullptr;
  for (Camera* c : scene->ComponentsOfType<Camera>())
    if (c->enabled() && !c->targetTexture) return c;
  return nullptr;
}

// The offset is added along world axes, whereas viewTurn multiplies on the right and so turns
// about the camera's own axes.
Vec3 Camera::drawnPosition() const {
  return transform()->position() + viewOffset;
}

Quat Camera::drawnRotation() const {
  return transform()->rotation() * viewTurn;
}

// Our world has +z forward; GL's view space looks down -z, so the view flips z.
Mat4 Camera::viewMatrix() const {
  const Mat4 world = glm::translate(Mat4(1.0f), drawnPosition()) * glm::mat4_cast(drawnRotation());
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  if (orthographic) {
    // orthographicSize is half the view's height: size 5 at aspect 2 shows 20 by 10 units.
    const float h = orthographicSize, w = orthographicSize * aspect;
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(drawnFieldOfView() * kDeg2Rad, aspect, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int width, int height) const {
  const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix(aspect) * view;
  const float w = clip.w != 0.0f ? clip.w : 1e-6f;
  const float x = (clip.x / w * 0.5f + 0.5f) * width;
  const float y = (0.5f - clip.y / w * 0.5f) * height;
  // Pixel y grows downwards from the top. z is the depth along the camera's forward; callers must
  // check it, since a point behind a perspective camera gets negative z and mirrored x and y.
  return {x, y, -view.z};
}

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, MaterialRef material)
    : mesh(std::move(mesh)) {
  if (material) materials_.push_back(std::move(material));
}

void MeshRenderer::SetMaterials(std::vector<MaterialRef> materials) {
  materials_ = std::move(materials);
  ++materialsVersion_;
}

void MeshRenderer::SetSharedMaterial(MaterialRef material) {
  if (materials_.empty())
    materials_.push_back(std::move(material));
  else
    materials_[0] = std::move(material);
  ++materialsVersion_;
}

MaterialRef MeshRenderer::materialFor(int submesh) const {
  if (materials_.empty()) return nullptr;
  // Out-of-range submeshes clamp: with two materials, submesh 5 uses index 1 and -1 uses index 0.
  return materials_[std::min<size_t>(size_t(std::max(0, submesh)), materials_.size() - 1)];
}

Light* Light::sun() {
  Scene* scene = Scene::Active();
  if (!scene) return nullptr;
  for (Light* l : scene->ComponentsOfType<Light>())
    if (l->enabled()) return l;
  return nullptr;
}

GameObject* CreateShape(Scene& scene, const std::string& name, std::shared_ptr<const Mesh> mesh,
                        MaterialRef material, Vec3 position, GameObject* parent) {
  GameObject* obj = scene.CreateGameObject(name, parent);
  obj->transform()->SetPosition(position);
  obj->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return obj;
}

}  // namespace rs
