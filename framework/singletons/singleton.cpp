/*
 * Demangles a type's name into readable text; Singleton uses the short form to name the objects it
 * creates.
 */
#include "framework/singletons/singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace framework {

std::string full_type_name(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns malloc'ed memory, so the pointer must release it with std::free, not
  // delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? demangled.get() : type.name();
}

std::string short_type_name(const std::type_info& type) {
  std::string name = full_type_name(type);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace framework
