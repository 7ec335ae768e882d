#pragma once
// The tree of an XML property list: dictionaries (keys in file order), arrays and scalars
// (string, integer, real, true, false; date and data read as text).
#include "engine/core/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class PropertyList {
  public:
    enum class Kind { Scalar, Array, Dict };

    PropertyList() = default;
    explicit PropertyList(Value value) : value_(std::move(value)) {}
    explicit PropertyList(Kind kind) : kind_(kind) {}

    // The tree in `xml`, or nothing with `error` saying what is wrong.
    static std::optional<PropertyList> parse(const std::string& xml, std::string& error);

    Kind getKind() const { return kind_; }
    bool isDict() const { return kind_ == Kind::Dict; }
    bool isArray() const { return kind_ == Kind::Array; }
    // A scalar's value; empty for arrays and dictionaries.
    const Value& getValue() const { return value_; }

    // Entries of an array or dictionary.
    size_t size() const { return children_.size(); }
    const PropertyList& at(size_t i) const { return children_.at(i); }
    // The key of a dictionary's entry i.
    const std::string& keyAt(size_t i) const { return keys_.at(i); }
    // A dictionary's entry under `key`, or nullptr.
    const PropertyList* find(const std::string& key) const;
    // The scalar under `key`, or an empty value when absent or not a scalar.
    const Value& valueAt(const std::string& key) const;

    void append(PropertyList item) { children_.push_back(std::move(item)); }
    void insert(std::string key, PropertyList item);

  private:
    Kind kind_ = Kind::Scalar;
    Value value_;
    std::vector<std::string> keys_; // dictionaries only, one per child
    std::vector<PropertyList> children_;
};

} // namespace engine
