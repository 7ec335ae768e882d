#pragma once
// A loosely typed value, as read from map files and property lists. Reading it as another
// type converts: "3" reads as the int 3, 2.9 reads as the int 2, and an empty value reads as
// 0, false or the empty text.
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value {
  public:
    Value() = default;
    Value(int v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(static_cast<float>(v)) {}
    Value(bool v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    int asInt() const;
    float asFloat() const;
    bool asBool() const;
    std::string asString() const;
    bool operator==(const Value&) const = default;

  private:
    std::variant<std::monostate, int, float, bool, std::string> data_;
};

using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

// The value under `key`, or an empty value when the key is absent.
const Value& valueAt(const ValueMap& map, const std::string& key);

} // namespace engine
