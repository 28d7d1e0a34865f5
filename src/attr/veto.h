// Vetoes: a world author's ban on particular commands for a Thing, each with
// the message the player gets instead. A Veto is one ban; Vetoes files them
// by command word.
//
// Thread safety: vetoes never change after construction (Free aside, which
// runs under the lock of the outermost location); reading needs no lock.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/veto.h"

namespace attr {

class Veto final : public has::Veto {
 public:
  Veto(std::string cmd, std::string msg) : cmd(std::move(cmd)), msg(std::move(msg)) {}

  std::string Command() const override { return cmd; }
  std::vector<std::string> Dump() const override;
  std::string Message() const override { return msg; }

 private:
  const std::string cmd;  // upper case
  const std::string msg;
};

// A veto of `command` (filed upper-cased) with `message`.
std::shared_ptr<Veto> NewVeto(std::string_view command, std::string message);

class Vetoes final : public Attribute, public has::Vetoes {
 public:
  // Keyed by each veto's Command(). `null` marks the registry prototype.
  explicit Vetoes(std::map<std::string, std::shared_ptr<has::Veto>, std::less<>> vetoes,
                  bool null = false);
  Vetoes(const Vetoes&) = delete;
  Vetoes& operator=(const Vetoes&) = delete;

  using has::Vetoes::Check;
  // The veto of the first of `words`, in order, that has one; exact
  // comparison, so callers pass upper-case words. nullptr when none has one.
  std::shared_ptr<has::Veto> Check(std::span<const std::string_view> words) const override;

  std::shared_ptr<has::Attribute> Copy() const override;
  std::vector<std::string> Dump() const override;
  void Free() override;
  // "vetoes" with more than one veto, "veto" otherwise; a keyed string list.
  has::Field Marshal() const override;
  // Every entry with a word and a message becomes a veto; the rest are
  // dropped without a word.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  std::map<std::string, std::shared_ptr<has::Veto>, std::less<>> vetoes;
};

// The vetoes filed under their Command(); a later veto for a word replaces
// an earlier one.
std::shared_ptr<Vetoes> NewVetoes(std::vector<std::shared_ptr<has::Veto>> vetoes);

}  // namespace attr
