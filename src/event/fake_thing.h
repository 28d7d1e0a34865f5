// A minimal has::Thing and has::Name for the event queue's tests and
// benchmark: the queue sees Things only through has.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "has/naming.h"
#include "has/thing.h"

namespace event::fake {

// A name attribute; an empty name answers the preset.
class Name final : public has::Name {
 public:
  explicit Name(std::string name) : name(std::move(name)) {}
  std::string GetName(std::string_view preset) const override {
    return std::string(NameView(preset));
  }
  std::string_view NameView(std::string_view preset) const override {
    return name.empty() ? preset : name;
  }
  std::shared_ptr<has::Attribute> Copy() const override { return std::make_shared<Name>(name); }
  std::vector<std::string> Dump() const override { return {}; }
  bool Found() const override { return true; }
  void Free() override {}
  has::Field Marshal() const override { return {}; }
  std::shared_ptr<has::Thing> Parent() const override { return nullptr; }
  void SetParent(const std::shared_ptr<has::Thing>&) override {}
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view) const override { return nullptr; }
  void* Offer(has::Set set) noexcept override {
    return set == has::Set::Name ? static_cast<has::Name*>(this) : nullptr;
  }

 private:
  const std::string name;
};

// A Thing known by `uid` that holds `attrs`; String() is "thing " + uid.
class Thing final : public has::Thing {
 public:
  explicit Thing(std::string uid, std::vector<std::shared_ptr<has::Attribute>> attrs = {})
      : uid(std::move(uid)), attrs(std::move(attrs)) {}
  void Add(std::vector<std::shared_ptr<has::Attribute>>) override {}
  std::vector<std::shared_ptr<has::Attribute>> Attrs() const override { return attrs; }
  bool Collectable() const override { return true; }
  std::shared_ptr<has::Thing> Copy() const override { return nullptr; }
  std::vector<std::string> Dump() const override { return {}; }
  void Free() override {}
  void NotUnique() override {}
  void Remove(std::vector<std::shared_ptr<has::Attribute>>) override {}
  void SetOrigins() override {}
  std::string UID() const override { return uid; }
  std::shared_ptr<void> Find(has::Set) const override { return nullptr; }
  std::string String() const override { return "thing " + uid; }

 private:
  const std::string uid;
  const std::vector<std::shared_ptr<has::Attribute>> attrs;
};

}  // namespace event::fake
