#include "attr/veto.h"

#include <utility>

#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"
#include "text/unicode.h"

namespace attr {

std::vector<std::string> Veto::Dump() const {
  return {DumpFmt("{} {}:{}", Ident(this, "*attr.Veto"), text::Quote(cmd), text::Quote(msg))};
}

std::shared_ptr<Veto> NewVeto(std::string_view command, std::string message) {
  return std::make_shared<Veto>(text::ToUpper(command), std::move(message));
}

Vetoes::Vetoes(std::map<std::string, std::shared_ptr<has::Veto>, std::less<>> vetoes, bool null)
    : Attribute(Bit(has::Set::Vetoes), null), vetoes(std::move(vetoes)) {}

std::shared_ptr<has::Veto> Vetoes::Check(std::span<const std::string_view> words) const {
  for (auto word : words) {
    if (auto it = vetoes.find(word); it != vetoes.end()) return it->second;
  }
  return nullptr;
}

std::shared_ptr<has::Attribute> Vetoes::Copy() const {
  std::map<std::string, std::shared_ptr<has::Veto>, std::less<>> copies;
  for (const auto& [word, veto] : vetoes) copies[word] = NewVeto(word, veto->Message());
  return std::make_shared<Vetoes>(std::move(copies), !Found());
}

std::vector<std::string> Vetoes::Dump() const {
  std::vector<std::string> lines{
      DumpFmt("{} {} vetoes:", Ident(this, "*attr.Vetoes"), vetoes.size())};
  for (const auto& [word, veto] : vetoes) {
    for (const auto& line : veto->Dump()) lines.push_back(DumpFmt("{}", line));
  }
  return lines;
}

void Vetoes::Free() {
  vetoes.clear();
  Attribute::Free();
}

has::Field Vetoes::Marshal() const {
  std::map<std::string, std::string> list;
  for (const auto& [word, veto] : vetoes) list[veto->Command()] = veto->Message();
  return {vetoes.size() > 1 ? "vetoes" : "veto", recordjar::encode::KeyedStringList(list)};
}

std::shared_ptr<has::Attribute> Vetoes::Unmarshal(std::string_view raw) const {
  std::vector<std::shared_ptr<has::Veto>> list;
  for (auto& [word, message] : recordjar::decode::KeyedStringList(raw)) {
    if (!word.empty() && !message.empty()) list.push_back(NewVeto(word, message));
  }
  return NewVetoes(std::move(list));
}

void* Vetoes::OfferSet(has::Set) noexcept { return static_cast<has::Vetoes*>(this); }

std::shared_ptr<Vetoes> NewVetoes(std::vector<std::shared_ptr<has::Veto>> list) {
  std::map<std::string, std::shared_ptr<has::Veto>, std::less<>> vetoes;
  for (auto& veto : list) vetoes[veto->Command()] = std::move(veto);
  return std::make_shared<Vetoes>(std::move(vetoes));
}

}  // namespace attr
