// The shared null objects of the sets whose real attributes hold state
// (the naming ones are null instances of their own classes).
#include "attr/internal/null.h"

#include <chrono>

#include "attr/find.h"

namespace attr {
namespace {

using internal::Null;
using internal::SharedNull;
using ThingList = std::vector<std::shared_ptr<has::Thing>>;

class NullInventory final : public Null<has::Inventory, has::Set::Inventory> {
 public:
  void Add(const std::shared_ptr<has::Thing>&) override {}
  bool Carried() const override { return false; }
  ThingList Contents() const override { return {}; }
  std::span<const std::shared_ptr<has::Thing>> Items() const override { return {}; }
  std::span<const has::PresentPlayer> EnabledPlayers() const override { return {}; }
  std::shared_ptr<const has::PlayerList> KeepPlayers() const override {
    static const auto none = std::make_shared<const has::PlayerList>();
    return none;
  }
  std::shared_ptr<const has::ContentsText> KeptText() const override { return nullptr; }
  void KeepText(std::shared_ptr<const has::ContentsText>) override {}
  bool Crowded() const override { return false; }
  void Disable(const std::shared_ptr<has::Thing>&) override {}
  ThingList Disabled() const override { return {}; }
  bool Empty() const override { return true; }
  void Enable(const std::shared_ptr<has::Thing>&) override {}
  std::string List() const override { return {}; }
  void Lock() override {}
  void TakeTurn() override {}
  void EndTurn() override {}
  std::uint64_t LockID() const override { return 0; }
  void Move(const std::shared_ptr<has::Thing>&, const std::shared_ptr<has::Inventory>&) override {}
  ThingList Narratives() const override { return {}; }
  std::shared_ptr<has::Inventory> Outermost() override { return null::Inventory(); }
  bool Players() const override { return false; }
  void Remove(const std::shared_ptr<has::Thing>&) override {}
  std::shared_ptr<has::Thing> Search(std::string_view) const override { return nullptr; }
  std::shared_ptr<has::Thing> SearchName(std::span<const std::string>) const override {
    return nullptr;
  }
  void Unlock() override {}
};

class NullLocate final : public Null<has::Locate, has::Set::Locate> {
 public:
  std::shared_ptr<has::Inventory> Origin() const override { return nullptr; }
  void SetOrigin(const std::shared_ptr<has::Inventory>&) override {}
  void SetWhere(const std::shared_ptr<has::Inventory>&) override {}
  std::shared_ptr<has::Inventory> Where() const override { return nullptr; }
};

class NullDoor final : public Null<has::Door, has::Set::Door> {
 public:
  void Close() override {}
  bool Closed() const override { return false; }
  has::Direction GetDirection() const override { return 0; }
  void Open() override {}
  bool Opened() const override { return false; }
  void OtherSide() override {}
  std::string Key() const override { return {}; }
  bool Locked() const override { return false; }
  void Lock() override {}
  void Unlock() override {}
};

class NullVetoes final : public Null<has::Vetoes, has::Set::Vetoes> {
 public:
  using has::Vetoes::Check;
  std::shared_ptr<has::Veto> Check(std::span<const std::string_view>) const override {
    return nullptr;
  }
};

class NullAccount final : public has::Account {
 public:
  void Set(std::string, std::string, std::string, std::chrono::system_clock::time_point) override {}
  std::string ID() const override { return {}; }
  std::string Password() const override { return {}; }
  std::string Salt() const override { return {}; }
  std::chrono::system_clock::time_point Created() const override { return {}; }
  recordjar::Record Marshal() const override { return {}; }
  void Unmarshal(const recordjar::Record&) override {}
};

class NullPlayer final : public Null<has::Player, has::Set::Player> {
 public:
  has::PromptStyle SetPromptStyle(has::PromptStyle) override { return has::StyleNone; }
  has::WriteResult Write(std::string_view) override { return {}; }
  has::Account& GetAccount() override {
    static NullAccount account;
    return account;
  }
  // Fresh on every call, one per thread: what is written to it is dropped.
  has::Session& GetSession() override {
    thread_local has::Session session;
    return session = {};
  }
  bool SetColour(bool) override { return true; }
  bool Colour() const override { return true; }
  bool SetScreenReader(bool) override { return false; }
  bool ScreenReader() const override { return false; }
  void SetWriter(std::shared_ptr<has::Writer>) override {}
  bool TakeTell(std::int64_t, std::chrono::steady_clock::time_point) override { return true; }
};

class NullAction final : public Null<has::Action, has::Set::Action> {
 public:
  void Abort() override {}
  void DoAction() override {}
};

class NullCleanup final : public Null<has::Cleanup, has::Set::Cleanup> {
 public:
  void Abort() override {}
  bool Active() const override { return false; }
  void DoCleanup() override {}
};

class NullReset final : public Null<has::Reset, has::Set::Reset> {
 public:
  void Abort() override {}
  void DoReset() override {}
  std::shared_ptr<has::Thing> Spawn() override { return nullptr; }
};

class NullOnAction final : public Null<has::OnAction, has::Set::OnAction> {
 public:
  std::string ActionText() const override { return {}; }
};

class NullOnCleanup final : public Null<has::OnCleanup, has::Set::OnCleanup> {
 public:
  std::string CleanupText() const override { return {}; }
};

class NullOnReset final : public Null<has::OnReset, has::Set::OnReset> {
 public:
  std::string ResetText() const override { return {}; }
};

}  // namespace

// clang-format off
std::shared_ptr<has::Action> null::Action() { return SharedNull<NullAction>(); }
std::shared_ptr<has::Cleanup> null::Cleanup() { return SharedNull<NullCleanup>(); }
std::shared_ptr<has::Door> null::Door() { return SharedNull<NullDoor>(); }
std::shared_ptr<has::Inventory> null::Inventory() { return SharedNull<NullInventory>(); }
std::shared_ptr<has::Locate> null::Locate() { return SharedNull<NullLocate>(); }
std::shared_ptr<has::OnAction> null::OnAction() { return SharedNull<NullOnAction>(); }
std::shared_ptr<has::OnCleanup> null::OnCleanup() { return SharedNull<NullOnCleanup>(); }
std::shared_ptr<has::OnReset> null::OnReset() { return SharedNull<NullOnReset>(); }
std::shared_ptr<has::Player> null::Player() { return SharedNull<NullPlayer>(); }
std::shared_ptr<has::Reset> null::Reset() { return SharedNull<NullReset>(); }
std::shared_ptr<has::Vetoes> null::Vetoes() { return SharedNull<NullVetoes>(); }
// clang-format on

}  // namespace attr
