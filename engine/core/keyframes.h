// Keyframe curves: values at times, sampled linearly or held (stepped) until
// the next key. The one keyframe core under skeletal and clip animation; pure
// data, any thread.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {

enum class CurveKind { Linear, Stepped };

inline float BlendValue(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec2 BlendValue(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * t; }
inline glm::vec3 BlendValue(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
inline glm::vec4 BlendValue(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }
// Rotations take the short way round, at an even angular speed.
inline glm::quat BlendValue(const glm::quat& a, const glm::quat& b, float t) {
  const glm::quat to = glm::dot(a, b) < 0 ? -b : b;
  return glm::slerp(a, to, t);
}
// Names (attachments) cannot blend: they switch when the next key is reached.
inline const std::string& BlendValue(const std::string& a, const std::string& b, float t) { return t < 1 ? a : b; }

template <class T>
struct Keyframes {
  struct Key {
    float time = 0;
    T value{};
    CurveKind curve = CurveKind::Linear;  // how the value goes on to the next key
  };
  std::vector<Key> keys;  // sorted by time

  bool empty() const { return keys.empty(); }
  float end_time() const { return keys.empty() ? 0.0f : keys.back().time; }

  // Before the first key: the first value; after the last: the last value.
  T sample(float time) const {
    const int n = static_cast<int>(keys.size());
    if (n == 0) return T{};
    // Curves have a handful of keys: a scan beats a search here.
    int i = 0;
    while (i + 1 < n && keys[static_cast<size_t>(i) + 1].time <= time) ++i;
    const Key& a = keys[static_cast<size_t>(i)];
    if (time <= a.time || i + 1 >= n || a.curve == CurveKind::Stepped) return a.value;
    const Key& b = keys[static_cast<size_t>(i) + 1];
    const float span = b.time - a.time;
    const float t = span > 0 ? (time - a.time) / span : 1.0f;
    return BlendValue(a.value, b.value, t);
  }
};

}  // namespace engine
