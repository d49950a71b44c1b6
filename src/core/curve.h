#pragma once
// A keyed curve: cubic Hermite interpolation between keys with in and out tangents,
// held flat at the first and last key's values outside their range.

#include <vector>

namespace rs {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at this key
  float outTangent = 0.0f;  // slope leaving this key
};

class KeyedCurve {
 public:
  KeyedCurve() = default;
  explicit KeyedCurve(std::vector<CurveKey> keys);
  // A straight line from (t0, v0) to (t1, v1), tangents matching the slope.
  static KeyedCurve Linear(float t0, float v0, float t1, float v1);
  static KeyedCurve Constant(float value);

  // Keys are kept sorted by time.
  void AddKey(CurveKey key);
  const std::vector<CurveKey>& keys() const { return keys_; }
  // An empty curve evaluates to 0.
  float Evaluate(float t) const;

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace rs
