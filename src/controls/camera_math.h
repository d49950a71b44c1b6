#pragma once
// The vehicle camera's arithmetic over plain values: drags, pinch zoom, the travel heading,
// the orbit offset, the field-of-view goal and the drone's leash.
//
// Screen points are interface pixels with y growing downwards (platform/input.h).

#include "core/math.h"

namespace rs {

inline constexpr float kDragDegreesPerPixel = 0.1f;  // 10 pixels of drag turn 1 degree
inline constexpr float kPitchScale = 1.5f;           // drag pitch as applied to the view
inline constexpr float kYawScale = 1.2f;
inline constexpr float kMinDistance = 3.0f;  // m, pinch zoom bounds of the orbit radius
inline constexpr float kMaxDistance = 9.0f;
inline constexpr float kDroneLeash = 14.0f;   // m, the drone may not fly further out than this
inline constexpr float kDroneRecall = 55.0f;  // m, beyond this the drone view ends

// One move step of a drag by `delta` pixels: the pitch (x) follows the vertical movement,
// dragging down raises the view, clamped to cameraLimit (lower, upper); the yaw (y) is free.
Vec2 DragRotation(Vec2 smoothTouchRotation, Vec2 delta, Vec2 cameraLimit);

// The orbit radius after a two-finger pinch: previous and current positions of both
// fingers. Fingers closing move the camera out, spreading moves it in, 100 px per metre;
// a change of 0.2 px or less is ignored; the result stays in 3..9 m.
float PinchDistance(float distance, Vec2 aBefore, Vec2 bBefore, Vec2 aNow, Vec2 bNow);
// The orbit radius moved by `metres`, kept in 3..9 m.
float ZoomedDistance(float distance, float metres);

// The flattened unit travel direction of a velocity (zero for a standstill or a vertical
// velocity), and the smoothed heading after one frame: above 1 m/s it approaches that
// direction at rate 5, at or below it holds. Given the followed object's facing, a travel
// against it (reversing) heads along the facing's side of the travel line, so the camera
// stays behind a reversing vehicle instead of swinging round in front of it.
Vec3 FlatDirection(Vec3 velocity);
Vec3 SmoothTravelDirection(Vec3 smoothed, Vec3 velocity, float dt, Vec3 facing = Vec3(0.0f));

// The drag rotation as the view applies it: Euler(1.5 pitch, 1.2 yaw, 0).
Quat DragOffset(Vec2 currentTouchRotation);
// Where the orbit camera wants to be: behind the pivot along the heading and the drag.
Vec3 OrbitPosition(Vec3 target, const Quat& orbit, float height, float distance);

// 60 deg in the orbit view; first person 100 (80 in a car); anything else 55 (80 in a car).
float FieldOfViewGoal(int cameraMode, float adjustDistance);

// The drone may move from P to N only within the leash of T, or towards T.
bool DroneMoveAllowed(Vec3 from, Vec3 to, Vec3 target);

}  // namespace rs
