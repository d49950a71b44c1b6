/*
 * Defines the GL function table and fills it by asking the caller's lookup for each name, keeping
 * the addresses in a second, private table. The public pointer then gets either that address or a
 * wrapper that calls through the private table and adds the elapsed time to one running total.
 */
#include "platform/rendering/gl/gl_functions.h"

#include <chrono>
#include <string>
#include <type_traits>

namespace rs::gl {

#define RS_GL_DEFINE(type, name) type name = nullptr;
RS_GL_FUNCTIONS(RS_GL_DEFINE)
#undef RS_GL_DEFINE

namespace {

// The driver's own entry points, when the table above holds the timed stand-ins.
namespace driver {
#define RS_GL_DEFINE(type, name) type name = nullptr;
RS_GL_FUNCTIONS(RS_GL_DEFINE)
#undef RS_GL_DEFINE
}  // namespace driver

int64_t g_driverNanoseconds = 0;

struct DriverClock {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  ~DriverClock() {
    g_driverNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
  }
};

// Calls the driver's function in *slot and adds the time it took.
template <auto* slot, class F = std::remove_pointer_t<decltype(slot)>>
struct Timed;
// Splits the pointer type into result and arguments, so one template wraps every signature.
template <auto* slot, class R, class... A>
struct Timed<slot, R (*)(A...)> {
  static R Call(A... args) {
    // The destructor adds the time after the driver's call returns, which works for void functions
    // too.
    DriverClock clock;
    return (*slot)(args...);
  }
};

}  // namespace

bool Load(void* (*getProc)(const char* name), bool timed, std::string& error) {
  bool missing = false;
// A missing name does not stop the loading, so error lists them all: "missing GL functions:
// glClear, glEnable".
#define RS_GL_LOAD(type, name)                                                   \
  driver::name = reinterpret_cast<type>(getProc("gl" #name));                    \
  if (!driver::name) {                                                           \
    error += std::string(missing ? ", gl" : "missing GL functions: gl") + #name; \
    missing = true;                                                              \
  }                                                                              \
  name = timed ? &Timed<&driver::name>::Call : driver::name;
  RS_GL_FUNCTIONS(RS_GL_LOAD)
#undef RS_GL_LOAD
  return !missing;
}

int64_t DriverNanoseconds() {
  return g_driverNanoseconds;
}

}  // namespace rs::gl
