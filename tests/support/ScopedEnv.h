// Sets (or unsets) an environment variable for the life of the object, then puts back what
// was there. Children started meanwhile inherit the value.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace olvex::test {

class ScopedEnv {
 public:
  // nullptr unsets the variable.
  ScopedEnv(std::string name, const char* value);
  ScopedEnv(std::string name, const std::string& value) : ScopedEnv(std::move(name), value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace olvex::test
